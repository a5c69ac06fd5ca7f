// CFile's share modes on real files.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/utf.h"
#include "platform/base/win_errors.h"
#include "platform/classlib/file.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/open_file_locks.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace {

using nf::test::ReadWholeFile;

// Checks that an open refused by the sharing rules leaves no trace, that a file held by the host
// stays readable, and that creating truncates the file once the open succeeds. SetUp writes a
// fresh twelve-byte doc.pdf for each test. Doc() gives its path in UTF-16 for CFile and for the
// host's holds, while ReadWholeFile looks at the same file without going through CFile. A hold is
// not tied to the fixture, so a test that takes one also releases it.
class ClassFileTest : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(scratch_.Sub("doc.pdf"), std::ios::binary) << "the document"; }
  std::u16string Doc() { return nf::Utf8ToUtf16(scratch_.Sub("doc.pdf")); }
  nf::test::ScratchFolder scratch_;
};

// An open the sharing rules refuse fails before it changes anything: the file keeps its bytes.
TEST_F(ClassFileTest, ARefusedOpenLeavesTheFileAsItWas) {
  enum class Holder { kExclusiveWriter, kReaderDenyingWriters, kHost };
  const Holder holders[] = {Holder::kExclusiveWriter, Holder::kReaderDenyingWriters, Holder::kHost};
  // The first writer asks for truncation, so the byte check below would catch a create that
  // emptied the file before the sharing check. The second asks for write access alone.
  const UINT writers[] = {CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive,
                          CFile::modeReadWrite | CFile::shareDenyWrite};
  for (Holder holder : holders) {
    SCOPED_TRACE(static_cast<int>(holder));
    CFile first;
    if (holder == Holder::kHost) {
      nf::HoldFileOpen(Doc());
    } else {
      UINT flags = holder == Holder::kExclusiveWriter ? CFile::modeWrite | CFile::shareExclusive
                                                      : CFile::modeRead | CFile::shareDenyWrite;
      ASSERT_TRUE(first.Open(Doc().c_str(), flags));
    }
    for (UINT flags : writers) {
      SCOPED_TRACE(flags);
      CFile second;
      CFileException error(0);
      // With the last error and the exception both starting at 0, a sharing violation seen
      // afterwards must come from this Open.
      SetLastError(0);
      EXPECT_FALSE(second.Open(Doc().c_str(), flags, &error));
      EXPECT_EQ(error.m_lOsError, static_cast<int>(ERROR_SHARING_VIOLATION));
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
      EXPECT_FALSE(second.IsOpen());
      EXPECT_EQ(ReadWholeFile(scratch_.Sub("doc.pdf")), "the document");
    }
    if (holder == Holder::kHost) {
      EXPECT_TRUE(nf::ReleaseFileHold(Doc()));
    }
  }
}

TEST_F(ClassFileTest, AFileTheHostHoldsOpenCanStillBeRead) {
  nf::HoldFileOpen(Doc());
  CFile reader;
  ASSERT_TRUE(reader.Open(Doc().c_str(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary));
  // The zero fill supplies the terminator EXPECT_STREQ needs, since Read stores just the 12 bytes.
  char buffer[32] = {};
  EXPECT_EQ(reader.Read(buffer, sizeof buffer), 12u);
  EXPECT_STREQ(buffer, "the document");
  reader.Close();
  EXPECT_TRUE(nf::ReleaseFileHold(Doc()));
}

TEST_F(ClassFileTest, CreatingTruncatesOnlyOnceTheOpenIsAllowed) {
  CFile writer;
  ASSERT_TRUE(writer.Open(Doc().c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive));
  EXPECT_EQ(writer.GetLength(), 0u);
  writer.Write("new", 3);
  writer.Close();
  EXPECT_EQ(ReadWholeFile(scratch_.Sub("doc.pdf")), "new");
  // With modeNoTruncate the three bytes of "new" survive, where the same modeCreate without it
  // gave length 0 above.
  ASSERT_TRUE(writer.Open(Doc().c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
  EXPECT_EQ(writer.GetLength(), 3u);
}

}  // namespace
