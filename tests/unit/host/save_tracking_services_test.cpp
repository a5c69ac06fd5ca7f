// The services a plug-in that tracks saved documents calls: a document's path, the host's path rule, the
// notices of failed and refused saves (seen by tests in the host's document log), and a File page's
// section.
#include <gtest/gtest.h>

#include <fstream>

#include "host/reference_host.h"
#include "platform/base/utf.h"
#include "sdk/services/documents.h"
#include "sdk/services/file_page.h"
#include "sdk/services/strings.h"
#include "tests/support/scratch_host_test.h"

namespace {

class SaveTrackingServices : public ScratchHostTest {
 protected:
  std::u16string File(const std::string& name) { return ScratchHostTest::File(name, "%PDF-1.4"); }
};

TEST_F(SaveTrackingServices, APathIsReadAndComparedByTheHostsRule) {
  const std::u16string path = File("a.pdf");
  HostDocument document = host_.documents().Open(path);
  ASSERT_NE(document, nullptr);
  HostWideString text = host_.strings().NewWide();
  Get<HostDocGetPath>()(document, text);
  EXPECT_EQ(host_.strings().Wide(text)->text, path);

  struct Case {
    std::u16string other;
    int32_t equal;
  } cases[] = {{path, 1}, {u"/x/a.pdf", 0}, {u"", 0}};
  for (const Case& c : cases) EXPECT_EQ(Get<HostWideStringEquals>()(text, c.other.c_str()), c.equal);
  // Separators count alike; letter case does not.
  host_.strings().Wide(text)->text = u"C:\\docs\\a.pdf";
  EXPECT_EQ(Get<HostWideStringEquals>()(text, u"C:/docs/a.pdf"), 1);
  EXPECT_EQ(Get<HostWideStringEquals>()(text, u"c:/docs/a.pdf"), 0);
  host_.strings().DestroyWide(text);
}

TEST_F(SaveTrackingServices, NoticesOfSavesAndTheShownSectionAreLogged) {
  HostDocument document = host_.documents().Open(File("a.pdf"));
  Get<HostDocNotifySaveFailed>()(document);
  Get<HostDocNotifySaveRefused>()(document);
  EXPECT_EQ(Get<HostFilePageShowSection>()(host_.FilePageOf(nullptr), "File_Main_FilePageSaveAs"), 1);
  EXPECT_EQ(Get<HostFilePageShowSection>()(nullptr, "File_Main_FilePageSaveAs"), 0);

  const auto& events = host_.documents().events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[1].what, "save failed notified");
  EXPECT_EQ(events[1].path, nf::Utf8ToUtf16(scratch_.Sub("a.pdf")));
  EXPECT_EQ(events[2].what, "save refused notified");
  EXPECT_EQ(events[3].what, "section shown");
  EXPECT_EQ(events[3].path, u"File_Main_FilePageSaveAs");
}

}  // namespace
