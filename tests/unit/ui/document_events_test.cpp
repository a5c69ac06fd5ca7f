// The host raises the document events of the tables the module registered, in a desktop host's order,
// and none once the module's unload callback has run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/lifecycle/plugin_state.h"
#include "platform/base/utf.h"
#include "sdk/event_tables.h"
#include "tests/support/files.h"
#include "tests/support/in_process/linked_module_test.h"
#include "tests/support/scratch_folder.h"
#include "platform/win32/messages.h"
#include "platform/win32/window.h"

namespace {

// Shared by all the recorders and outliving each test, so SetUp has to empty it before the next
// one.
std::vector<std::string> g_events;
bool g_allowSave = true;

std::string Path(const char16_t* path) { return nf::Utf16ToUtf8(path ? path : u""); }
void Opened(void*, HostDocument) { g_events.push_back("opened"); }
// Recorded before the answer is given, so a vetoed save still shows that it was asked.
bool CanSave(void*, HostDocument) {
  g_events.push_back("can save");
  return g_allowSave;
}
void WillSave(void*, HostDocument, const char16_t* target) { g_events.push_back("will save " + Path(target)); }
void Saved(void*, HostDocument, int32_t pathChanged) { g_events.push_back("saved " + std::to_string(pathChanged)); }
void AfterSaved(void*, HostDocument) { g_events.push_back("after saved"); }
void Closed(void*, const char16_t* path) { g_events.push_back("closed " + Path(path)); }
void FrameActivated(void*) { g_events.push_back("frame activated"); }

class DocumentEvents : public nf::test::LinkedModuleTest {
 protected:
  void SetUp() override {
    g_events.clear();
    g_allowSave = true;
    StartModule();
    // Recorders in the slots of the tables the host holds.
    CPlugInState& state = GetPlugInState();
    // Starting the module has to come first, as the tables are expected to exist only after it. If
    // either is missing, this stops SetUp before the null table is used, and the test body does
    // not run.
    ASSERT_TRUE(state.m_docEventTable && state.m_appEventTable);
    using namespace HostDocEventTable;
    state.m_docEventTable->Set<DocumentHandler>(DocumentOpened, &Opened);
    state.m_docEventTable->Set<DocumentTestHandler>(DocumentCanSave, &CanSave);
    state.m_docEventTable->Set<DocumentIntHandler>(DocumentSaved, &Saved);
    state.m_docEventTable->Set<DocumentHandler>(LocalCopyKept, &AfterSaved);
    state.m_docEventTable->Set<DocumentClosedHandler>(DocumentClosed, &Closed);
    state.m_appEventTable->Set<HostAppEventTable::DocumentWillSaveHandler>(HostAppEventTable::DocumentWillSave,
                                                                           &WillSave);
    state.m_appEventTable->Set<HostAppEventTable::FrameActivatedHandler>(HostAppEventTable::FrameActivated,
                                                                         &FrameActivated);
  }
  // The stream is a temporary that closes at the end of its statement, so the content is on disk
  // before the path is handed to the host. Binary mode keeps the bytes as given.
  std::u16string File(const std::string& name, const std::string& content) {
    std::ofstream(scratch_.Sub(name), std::ios::binary) << content;
    return nf::Utf8ToUtf16(scratch_.Sub(name));
  }
  // Returns what was recorded and leaves the list empty, so each check sees only the events since
  // the previous one. Called without using the result, it discards the events of the setup.
  std::vector<std::string> Take() { return std::exchange(g_events, {}); }
  nf::host::HostDocuments& documents() { return host().documents(); }

  nf::test::ScratchFolder scratch_;
};

TEST_F(DocumentEvents, OpenSaveSaveAsAndCloseAreRaisedInTheHostsOrder) {
  HostDocument document = documents().Open(File("a.pdf", "%PDF a"));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(Take(), std::vector<std::string>{"opened"});

  // A save in place closes and reopens its own file after the events of the save.
  ASSERT_TRUE(documents().Save(document));
  EXPECT_EQ(Take(), (std::vector<std::string>{"will save " + scratch_.Sub("a.pdf"), "can save", "saved 0",
                                              "after saved", "closed " + scratch_.Sub("a.pdf"), "opened"}));

  ASSERT_TRUE(documents().SaveAs(document, nf::Utf8ToUtf16(scratch_.Sub("b.pdf"))));
  // The target named before the save is the new path, while the close names the old one, because
  // the document leaves a.pdf only at that point. The 1 marks the changed path; the save in place
  // above reported 0.
  EXPECT_EQ(Take(), (std::vector<std::string>{"will save " + scratch_.Sub("b.pdf"), "can save", "saved 1",
                                              "after saved", "closed " + scratch_.Sub("a.pdf"), "opened"}));

  ASSERT_TRUE(documents().Close(document));
  // The same handle now stands for b.pdf, so it stayed valid through the close and reopen of both
  // saves.
  EXPECT_EQ(Take(), std::vector<std::string>{"closed " + scratch_.Sub("b.pdf")});

  documents().MakeFrame();
  EXPECT_EQ(Take(), std::vector<std::string>{"frame activated"});
}

TEST_F(DocumentEvents, AVetoedSaveWritesNothing) {
  HostDocument document = documents().Open(File("a.pdf", "%PDF a"));
  // Without a change, a save that wrongly went through would leave the same bytes in a.pdf and the
  // check below could not notice it.
  ASSERT_TRUE(documents().Modify(document, "%PDF changed"));
  Take();
  g_allowSave = false;
  EXPECT_FALSE(documents().Save(document));
  EXPECT_FALSE(documents().SaveAs(document, nf::Utf8ToUtf16(scratch_.Sub("b.pdf"))));
  // The will-save event comes before the question, so a handler of it cannot assume that a save
  // follows. After the veto there is no saved, closed or opened event.
  EXPECT_EQ(Take(), (std::vector<std::string>{"will save " + scratch_.Sub("a.pdf"), "can save",
                                              "will save " + scratch_.Sub("b.pdf"), "can save"}));
  EXPECT_EQ(nf::test::ReadWholeFile(scratch_.Sub("a.pdf")), "%PDF a");
  EXPECT_FALSE(std::filesystem::exists(scratch_.Sub("b.pdf")));
}

TEST_F(DocumentEvents, ASaveThatFailsAfterWillSaveWritesNothingAndReportsNoSave) {
  HostDocument document = documents().Open(File("a.pdf", "%PDF a"));
  ASSERT_TRUE(documents().Modify(document, "%PDF changed"));
  Take();
  documents().FailNextSave();
  EXPECT_FALSE(documents().SaveAs(document, nf::Utf8ToUtf16(scratch_.Sub("b.pdf"))));
  // The handlers allowed this save and it failed afterwards, so the list ends as it does for a
  // veto; the host's own event log is what tells the two apart.
  EXPECT_EQ(Take(), (std::vector<std::string>{"will save " + scratch_.Sub("b.pdf"), "can save"}));
  EXPECT_FALSE(std::filesystem::exists(scratch_.Sub("b.pdf")));
  EXPECT_EQ(documents().events().back().what, "save failed");
  // Only the next save fails.
  ASSERT_TRUE(documents().Save(document));
  // The failed SaveAs neither lost the change nor moved the document: the next plain save writes
  // the changed content to a.pdf.
  EXPECT_EQ(nf::test::ReadWholeFile(scratch_.Sub("a.pdf")), "%PDF changed");
}

TEST_F(DocumentEvents, AUserActionPostedToTheHostRunsWhenItsMessageLoopRuns) {
  HostDocument document = documents().Open(File("a.pdf", "%PDF a"));
  Take();
  // The action holds the document by reference, so it must run before this test returns; the loop
  // below sees to that.
  documents().PostUserAction([&] { EXPECT_TRUE(documents().Close(document)); });
  EXPECT_TRUE(documents().IsOpen(document));
  // Posting alone leaves the document open; the close happens while a message is dispatched.
  // PeekMessageW returns zero once the queue is empty, so the loop ends instead of waiting for
  // more.
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  EXPECT_FALSE(documents().IsOpen(document));
  EXPECT_EQ(Take(), std::vector<std::string>{"closed " + scratch_.Sub("a.pdf")});
}

TEST_F(DocumentEvents, NothingIsRaisedAfterTheUnloadCallback) {
  HostDocument document = documents().Open(File("a.pdf", "%PDF a"));
  Take();
  host().Stop();
  // After the stop the host can still save and close the document, so the empty list below means
  // that the handlers were no longer called, not that nothing happened.
  EXPECT_TRUE(documents().Save(document));
  EXPECT_TRUE(documents().Close(document));
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(host().HandlerCallsAfterUnload(), 0);
}

}  // namespace
