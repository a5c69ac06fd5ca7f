// The host's progress bars: a long transfer updates its bar a million times, so the bar must neither be
// drawn for each update nor keep every position, yet show where it ended.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/progress_bars.h"

namespace {

using nf::host::ProgressBar;
using nf::host::ProgressBars;

// Bars drawn into memory on a clock the test moves.
class DrawnBars : public ::testing::Test {
 protected:
  void SetUp() override {
    terminal_ = open_memstream(&text_, &size_);
    ASSERT_NE(terminal_, nullptr);
    bars_.drawOnTerminal = true;
    bars_.terminal = terminal_;
    bars_.now = [this] { return time_; };
  }
  void TearDown() override {
    std::fclose(terminal_);
    std::free(text_);
  }
  // What has been drawn so far.
  std::string Drawn() {
    std::fflush(terminal_);
    return std::string(text_, size_);
  }
  static size_t Drawings(const std::string& drawn) {
    size_t count = 0;
    for (size_t at = drawn.find("\r["); at != std::string::npos; at = drawn.find("\r[", at + 1)) ++count;
    return count;
  }
  // The last bar drawn, without its caption.
  static std::string LastBar(const std::string& drawn) {
    size_t start = drawn.rfind("\r[");
    return start == std::string::npos ? "" : drawn.substr(start + 1, 32);
  }

  ProgressBars bars_;
  ProgressBars::Clock::time_point time_{};
  FILE* terminal_ = nullptr;
  char* text_ = nullptr;
  size_t size_ = 0;
};

TEST_F(DrawnBars, UpdatesInQuickSuccessionAreDrawnAFewTimesASecondAndTheEndIsShown) {
  uint64_t id = bars_.Create(nullptr);
  ProgressBar& bar = *bars_.Find(id);
  bars_.SetText(bar, u"Downloading file...");
  bar.maximum = 100000;
  // 100,000 updates over one second.
  for (int32_t position = 1; position <= 100000; ++position) {
    if (position % 100 == 0) time_ += std::chrono::milliseconds(1);
    bars_.SetPosition(bar, position);
    bars_.Update(bar);
  }
  EXPECT_EQ(bar.updates, 100000);
  // The caption once, then at most one drawing per interval.
  size_t drawings = Drawings(Drawn());
  EXPECT_GE(drawings, 2u);
  EXPECT_LE(drawings, 1u + 1000 / ProgressBars::kRedrawInterval.count() + 1);
  ASSERT_TRUE(bars_.Destroy(id));
  std::string drawn = Drawn();
  EXPECT_EQ(LastBar(drawn), "[" + std::string(30, '#') + "]");
  EXPECT_EQ(drawn.back(), '\n');
}

TEST_F(DrawnBars, AnUpdateAfterAQuietSpellIsDrawnAtOnce) {
  uint64_t id = bars_.Create(nullptr);
  ProgressBar& bar = *bars_.Find(id);
  bars_.SetText(bar, u"Uploading file...");
  bars_.SetPosition(bar, 50);
  time_ += ProgressBars::kRedrawInterval;
  bars_.Update(bar);
  EXPECT_EQ(Drawings(Drawn()), 2u);
  EXPECT_EQ(LastBar(Drawn()), "[" + std::string(15, '#') + std::string(15, ' ') + "]");
  // Nothing new to show: the end draws nothing more.
  ASSERT_TRUE(bars_.Destroy(id));
  EXPECT_EQ(Drawings(Drawn()), 2u);
}

TEST(ProgressBarsRecord, AMillionPositionsKeepTheLatestInOrderAndTheirCount) {
  ProgressBars bars;
  uint64_t id = bars.Create(nullptr);
  ProgressBar& bar = *bars.Find(id);
  const int32_t count = 1000000;
  for (int32_t position = 1; position <= count; ++position) {
    bars.SetPosition(bar, position);
    bars.Update(bar);
  }
  EXPECT_EQ(bar.positionCount, static_cast<uint64_t>(count));
  EXPECT_EQ(bar.position, count);
  ASSERT_GE(bar.positions.size(), ProgressBars::kKeptPositions);
  EXPECT_LE(bar.positions.size(), 2 * ProgressBars::kKeptPositions);
  EXPECT_LE(bar.positions.capacity(), 2 * ProgressBars::kKeptPositions);
  EXPECT_EQ(bar.positions.back(), count);
  for (size_t i = 1; i < bar.positions.size(); ++i) ASSERT_EQ(bar.positions[i], bar.positions[i - 1] + 1);
}

TEST(ProgressBarsRecord, AShortTransferKeepsEveryPosition) {
  ProgressBars bars;
  ProgressBar& bar = *bars.Find(bars.Create(nullptr));
  for (int32_t position : {3, 1, 4, 1, 5}) bars.SetPosition(bar, position);
  EXPECT_EQ(bar.positions, (std::vector<int32_t>{3, 1, 4, 1, 5}));
  EXPECT_EQ(bar.positionCount, 5u);
}

}  // namespace
