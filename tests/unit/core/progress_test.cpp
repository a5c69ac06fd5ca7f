// The progress indicator over the host's progress bar.
#include <gtest/gtest.h>

#include "core/host/progress_indicator.h"
#include "res/string_ids.h"
#include "tests/support/in_process/linked_module_test.h"

namespace {

using nf::test::LinkedModuleTest;

TEST_F(LinkedModuleTest, OneTransferShowsAdvancesAndCloses) {
  StartModule();
  ShowProgress(kMsgDownloadingFile);
  SetProgressRange(0, 2048);
  AdvanceProgress(1024);
  AdvanceProgress(1000);
  ASSERT_EQ(host().progress().LiveCount(), 1u);
  const nf::host::ProgressBar& bar = host().progress().history().back();
  EXPECT_EQ(bar.text, u"Downloading file...");
  EXPECT_EQ(bar.owner, host().MainWindow());
  EXPECT_EQ(bar.maximum, 2048);
  EXPECT_EQ(bar.positions, (std::vector<int32_t>{1024, 2024}));
  EXPECT_EQ(bar.updates, 2);
  CloseProgress();
  EXPECT_EQ(host().progress().LiveCount(), 0u);
  EXPECT_EQ(GetProgressIndicator().m_total, 0);
}

TEST_F(LinkedModuleTest, WithoutABarTheTotalStillGrowsAndCloseKeepsIt) {
  StartModule();
  AdvanceProgress(10);
  AdvanceProgress(5);
  CloseProgress();
  EXPECT_EQ(GetProgressIndicator().m_total, 15);
  EXPECT_TRUE(host().progress().history().empty());
}

TEST_F(LinkedModuleTest, TotalsPastTwoGibibytesStayInsideTheBarsRange) {
  StartModule();
  const int64_t length = 3LL * 1024 * 1024 * 1024;
  ShowProgress(kMsgUploadingFile);
  SetProgressRange(0, length);
  for (int i = 0; i < 3; ++i) AdvanceProgress(1024LL * 1024 * 1024);
  AdvanceProgress(4096);  // beyond the length: stays at the end
  const nf::host::ProgressBar& bar = host().progress().history().back();
  EXPECT_EQ(bar.maximum, INT32_MAX);
  ASSERT_EQ(bar.positions.size(), 4u);
  for (size_t i = 1; i < bar.positions.size(); ++i) EXPECT_GE(bar.positions[i], bar.positions[i - 1]);
  EXPECT_EQ(bar.positions.back(), INT32_MAX);
  EXPECT_EQ(GetProgressIndicator().m_total, length + 4096);
  CloseProgress();
}

// A transfer that starts while another's bar is still up gets a bar of its own that counts from zero;
// the old bar is not left behind on the host.
TEST_F(LinkedModuleTest, ASecondBarReplacesTheFirstAndCountsFromZero) {
  StartModule();
  ShowProgress(kMsgUploadingFile);
  SetProgressRange(0, 4096);
  AdvanceProgress(3000);
  ShowProgress(kMsgDownloadingFile);
  SetProgressRange(0, 2048);
  AdvanceProgress(1024);
  ASSERT_EQ(host().progress().history().size(), 2u);
  EXPECT_EQ(host().progress().LiveCount(), 1u);
  const nf::host::ProgressBar& bar = host().progress().history().back();
  EXPECT_EQ(bar.text, u"Downloading file...");
  EXPECT_EQ(bar.positions, std::vector<int32_t>{1024});
  EXPECT_EQ(GetProgressIndicator().m_total, 1024);
  CloseProgress();
  EXPECT_EQ(host().progress().LiveCount(), 0u);
  EXPECT_EQ(host().progress().Misuses(), 0);
}

// Bytes counted while no bar was up do not carry into the next bar.
TEST_F(LinkedModuleTest, ANewBarStartsAtZeroAfterCountingWithoutOne) {
  StartModule();
  AdvanceProgress(700);
  ShowProgress(kMsgDownloadingFile);
  SetProgressRange(0, 1000);
  AdvanceProgress(100);
  EXPECT_EQ(host().progress().history().back().positions, std::vector<int32_t>{100});
  CloseProgress();
}

TEST_F(LinkedModuleTest, TeardownDestroysABarLeftOpen) {
  StartModule();
  ShowProgress(kMsgUploadingFile);
  ASSERT_EQ(host().progress().LiveCount(), 1u);
  host().Stop();
  EXPECT_EQ(host().progress().LiveCount(), 0u);
  EXPECT_EQ(host().progress().Misuses(), 0);
}

}  // namespace
