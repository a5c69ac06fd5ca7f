// The host's document services the Save As road calls (path, state, save, copy, conversion) and the
// formats' filters, called through the registry as the module calls them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/reference_host.h"
#include "host/services/services.h"
#include "platform/base/utf.h"
#include "platform/win32/controls.h"
#include "platform/win32/messages.h"
#include "platform/win32/window.h"
#include "sdk/services/documents.h"
#include "sdk/services/format.h"
#include "sdk/services/strings.h"
#include "tests/support/files.h"
#include "tests/support/scratch_host_test.h"

namespace {

using nf::test::ReadWholeFile;

// Opens files in a scratch folder, calls the host's document and format services on them, and
// compares the answers with the bytes on disk. Modify changes what the host holds in memory, and a
// save or copy service then writes it out. The save, copy and conversion services answer 1 when
// done and 0 when not. Text comes back through a host string that the caller makes and destroys.
// Some tests change the host's options between calls, and the next call already follows them.
class DocSaveServices : public ScratchHostTest {
 protected:
  std::u16string PathOf(HostDocument document) {
    HostWideString text = Get<HostWideStringNew>()();
    Get<HostDocGetPath>()(document, text);
    // Copied into a string of our own before the host string that owns the characters is
    // destroyed.
    std::u16string path = Get<HostWideStringGetChars>()(text);
    Get<HostWideStringDestroy>()(text);
    return path;
  }
  // The host string starts out new, so an empty result means the service put no filter in it.
  std::u16string Filter(int32_t flag) {
    HostWideString text = Get<HostWideStringNew>()();
    Get<HostFormatGetFilter>()(flag, text);
    std::u16string filter = Get<HostWideStringGetChars>()(text);
    Get<HostWideStringDestroy>()(text);
    return filter;
  }
};

TEST_F(DocSaveServices, PathAndStateFollowTheDocument) {
  HostDocument pdf = host_.documents().Open(File("a.pdf", "%PDF-1.4 a"));
  HostDocument notes = host_.documents().Open(File("notes.txt", "notes"));
  EXPECT_EQ(PathOf(pdf), Path("a.pdf"));
  EXPECT_EQ(PathOf(notes), Path("notes.txt"));
  EXPECT_EQ(Get<HostDocIsNew>()(pdf), 0);
  // A text file counts as new although its path is known: it was taken in, not opened in place.
  EXPECT_EQ(Get<HostDocIsNew>()(notes), 1);
  EXPECT_EQ(Get<HostDocIsModified>()(pdf), 0);
  ASSERT_TRUE(host_.documents().Modify(pdf, "%PDF-1.4 b"));
  EXPECT_EQ(Get<HostDocIsModified>()(pdf), 1);
  EXPECT_EQ(Get<HostDocSave>()(pdf, 0, 0, 1, 0), 1);
  EXPECT_EQ(ReadWholeFile(scratch_.Sub("a.pdf")), "%PDF-1.4 b");
  EXPECT_EQ(Get<HostDocIsModified>()(pdf), 0);
  // A new document is saved as a PDF beside the file it came from, which it then shows.
  EXPECT_EQ(Get<HostDocSave>()(notes, 0, 0, 1, 0), 1);
  EXPECT_EQ(PathOf(notes), Path("notes.pdf"));
  // The name changes from notes.txt to notes.pdf, but this host writes the bytes as they are,
  // without converting them.
  EXPECT_EQ(ReadWholeFile(scratch_.Sub("notes.pdf")), "notes");
  EXPECT_EQ(Get<HostDocIsNew>()(notes), 0);
}

TEST_F(DocSaveServices, SaveToPathWritesTheCurrentBytesAndLeavesTheDocumentWhereItIs) {
  HostDocument pdf = host_.documents().Open(File("a.pdf", "%PDF-1.4 on disk"));
  // Taken before the change, while the second copy is taken after it. The two differ although
  // a.pdf itself stays the same on disk.
  EXPECT_EQ(Get<HostDocSaveToPath>()(pdf, Path("copy1.pdf").c_str(), 0, 0, 1, 0), 1);
  ASSERT_TRUE(host_.documents().Modify(pdf, "%PDF-1.4 changed"));
  EXPECT_EQ(Get<HostDocSaveToPath>()(pdf, Path("copy2.pdf").c_str(), 0, 0, 1, 0), 1);
  EXPECT_EQ(ReadWholeFile(scratch_.Sub("copy1.pdf")), "%PDF-1.4 on disk");
  EXPECT_EQ(ReadWholeFile(scratch_.Sub("copy2.pdf")), "%PDF-1.4 changed");
  EXPECT_EQ(ReadWholeFile(scratch_.Sub("a.pdf")), "%PDF-1.4 on disk");
  EXPECT_EQ(PathOf(pdf), Path("a.pdf"));
  // Writing a copy does not save the document, so the change still counts as unsaved.
  EXPECT_EQ(Get<HostDocIsModified>()(pdf), 1);
  // The parent folders do not exist; the service fails and does not create them.
  EXPECT_EQ(Get<HostDocSaveToPath>()(pdf, Path("no/such/folder.pdf").c_str(), 0, 0, 1, 0), 0);
}

TEST_F(DocSaveServices, TheConversionWritesARecognisableFileFailsWithItsFlagOrDeclines) {
  const std::u16string source = File("deck.pdf", "%PDF-1.4 deck");
  (void)host_.documents().Open(source);
  // The service takes no document and converts the active one, which is the deck just opened.
  auto convert = Get<HostDocConvertActive>();
  // Neither 0 nor 1, so the 0 expected after the call proves that the service wrote the flag.
  int32_t failed = 7;
  ASSERT_EQ(convert(Path("deck.pptx").c_str(), "PowerPoint (*.pptx)|*.pptx", &failed, 0), 1);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(ReadWholeFile(scratch_.Sub("deck.pptx")), std::string(nf::host::kConvertedFileMark) +
                                                           "\nformat: PowerPoint (*.pptx)|*.pptx\nfrom: " +
                                                           nf::Utf16ToUtf8(source) + "\n%PDF-1.4 deck");

  host_.options().conversion = nf::host::HostOptions::Conversion::kFail;
  // Cleared first, so the 1 below must come from this call.
  failed = 0;
  EXPECT_EQ(convert(Path("failed.xlsx").c_str(), "Excel (*.xlsx)|*.xlsx", &failed, 0), 0);
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(std::filesystem::exists(scratch_.Sub("failed.xlsx")));  // what the module must delete

  host_.options().conversion = nf::host::HostOptions::Conversion::kDecline;
  failed = 0;
  // Returns 0 just as the failure does. The flag tells them apart: 1 after a failure, which leaves
  // a file behind, and 0 after a refusal, which leaves none.
  EXPECT_EQ(convert(Path("declined.xlsx").c_str(), "Excel (*.xlsx)|*.xlsx", &failed, 0), 0);
  EXPECT_EQ(failed, 0);
  EXPECT_FALSE(std::filesystem::exists(scratch_.Sub("declined.xlsx")));
}

TEST_F(DocSaveServices, EveryFormatFlagHasAFilterUnlessTheHostLacksIt) {
  // Thirteen single bits, from 1 to 4096.
  for (int32_t flag : {1, 2, 4, 128, 256, 2048, 8, 16, 32, 64, 512, 1024, 4096}) {
    const std::u16string filter = Filter(flag);
    SCOPED_TRACE(nf::Utf16ToUtf8(filter));
    const size_t bar = filter.find(u'|');
    ASSERT_NE(bar, std::u16string::npos);
    EXPECT_GT(bar, 0u);
    // The search starts at the bar because the label may hold a pattern too. In "PDF Files
    // (*.pdf)|*.pdf" the label has "*." at 11, the bar is at 17 and the pattern must start at 18.
    EXPECT_EQ(filter.find(u"*.", bar), bar + 1);
  }
  EXPECT_EQ(Filter(64), u"PDF Files (*.pdf)|*.pdf");
  EXPECT_NE(Filter(1).find(u".doc"), std::u16string::npos);
  // Flags 1 and 2 together: a combination has no filter of its own, and the text stays empty.
  EXPECT_EQ(Filter(3), u"");
  host_.options().formatsWithoutFilter = {64};
  EXPECT_EQ(Filter(64), u"");
}

TEST_F(DocSaveServices, PreparingATypeComboSetsTheHostsDropWidth) {
  HWND combo = CreateWindowExW(0, u"COMBOBOX", u"", 0, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  Get<HostFormatPrepareTypeCombo>()(combo);
  // Read back with the standard message, so the width must be set on the window itself.
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0), nf::host::kPreparedComboDropWidth);
  DestroyWindow(combo);
}

}  // namespace
