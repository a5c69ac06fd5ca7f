// Faults of the open-document command that the design as first written lets through, each shown by the
// road that meets it: a road started while another runs, the filler's item changing under the command,
// files shared with the account by another owner, a record without a document, the keep-unopened flag
// and the folder fields left over from an earlier run, and what the shell may be asked to open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/lifecycle/globals.h"
#include "core/lifecycle/plugin_state.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "platform/base/utf.h"
#include "platform/win32/messages.h"
#include "platform/win32/window.h"
#include "tests/support/files.h"
#include "tests/support/in_process/drive_document_fixture.h"
#include "ui/documents/open_doc_command.h"

namespace {

namespace fs = std::filesystem;
using nf::test::DriveDocumentTest;

constexpr UINT kUserAction = WM_APP + 7;
std::function<void()> g_onUserAction;

LRESULT UserActionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kUserAction && g_onUserAction) std::exchange(g_onUserAction, nullptr)();
  return DefWindowProcW(window, message, wParam, lParam);
}

class OpenDocumentMends : public DriveDocumentTest {
 protected:
  void SetUp() override {
    DriveDocumentTest::SetUp();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &UserActionProc;
    windowClass.lpszClassName = u"UserActionTarget";
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, u"UserActionTarget", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    g_onUserAction = nullptr;
    DestroyWindow(window_);
    DriveDocumentTest::TearDown();
  }
  // What the user does while the command runs: a message waiting in the queue, handled by the first
  // request that dispatches one.
  void WhileTheCommandRuns(std::function<void()> action) {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    g_onUserAction = std::move(action);
    PostMessageW(window_, kUserAction, 0, 0);
  }
  COpenGoogleDocCmd& command() { return GetOpenGoogleDocCmd(); }
  std::vector<nf::host::OpenDocument> Documents() { return host().documents().OpenDocuments(); }
  std::u16string LocalFile(const std::string& name) {
    std::ofstream(profile().scratch.Sub(name), std::ios::binary) << kPdfContent;
    return nf::Utf8ToUtf16(profile().scratch.Sub(name));
  }
  // Every record's item is the Drive file its local file came from, and that file holds its content.
  void ExpectRecordsMatchTheirFiles(const std::map<std::string, std::string>& idByName) {
    for (const auto& record : g_openDriveDocs) {
      const std::string name = fs::path(nf::Utf16ToUtf8(record->m_localPath)).filename().string();
      ASSERT_TRUE(idByName.count(name)) << name;
      const std::string& id = idByName.at(name);
      EXPECT_EQ(record->m_item->m_id, nf::Utf8ToUtf16(id)) << name;
      EXPECT_EQ(nf::test::ReadWholeFile(nf::Utf16ToUtf8(record->m_localPath)), emulator_->ReadFile(id).value_or(""))
          << name;
    }
  }

  HWND window_ = nullptr;
};

TEST_F(OpenDocumentMends, ARoadStartedWhileTheCommandRunsIsRefused) {
  const std::string a = AddPdf(kUser, "a.pdf", "%PDF-1.4 a");
  const std::string b = AddPdf(kUser, "b.pdf", "%PDF-1.4 b");
  const std::u16string entryB = AddRecent(kUser, b, "b.pdf");
  const CDriveItem itemA = ReadItem(a);
  FillAsOpenStrategy(command(), itemA);
  // The user clicks another recent file while the first one downloads.
  WhileTheCommandRuns([&] { EXPECT_EQ(ClickRecent(entryB), 1); });
  command().Execute();

  EXPECT_FALSE(g_onUserAction) << "the click was not handled during the run";
  EXPECT_EQ(ContentRequests(b), 0);
  EXPECT_EQ(Documents().size(), 1u);
  EXPECT_EQ(g_openDriveDocs.size(), 1u);
  ExpectRecordsMatchTheirFiles({{"a.pdf", a}, {"b.pdf", b}});
  EXPECT_TRUE(host().driver().messageBoxes().empty());

  // Once the run is over, the same click opens the file.
  ASSERT_EQ(ClickRecent(entryB), 1);
  EXPECT_EQ(Documents().size(), 2u);
  ExpectRecordsMatchTheirFiles({{"a.pdf", a}, {"b.pdf", b}});
}

TEST_F(OpenDocumentMends, AClickWhileARecentFileIsBeingPreparedIsRefused) {
  const std::string a = AddPdf(kUser, "a.pdf", "%PDF-1.4 a");
  const std::string b = AddPdf(kUser, "b.pdf", "%PDF-1.4 b");
  const std::u16string entryA = AddRecent(kUser, a, "a.pdf");
  const std::u16string entryB = AddRecent(kUser, b, "b.pdf");
  // The second click is handled by the token refresh of the first.
  WhileTheCommandRuns([&] { EXPECT_EQ(ClickRecent(entryB), 1); });
  ASSERT_EQ(ClickRecent(entryA), 1);
  EXPECT_FALSE(g_onUserAction);
  EXPECT_EQ(ContentRequests(b), 0);
  ASSERT_EQ(Documents().size(), 1u);
  ExpectRecordsMatchTheirFiles({{"a.pdf", a}});
}

TEST_F(OpenDocumentMends, TheCommandKeepsItsOwnCopyOfTheItem) {
  const std::string a = AddPdf(kUser, "a.pdf", "%PDF-1.4 a");
  const std::string b = AddPdf(kUser, "b.pdf", "%PDF-1.4 b");
  CDriveItem chosen = ReadItem(a);
  const CDriveItem other = ReadItem(b);
  FillAsOpenStrategy(command(), chosen);
  // The dialog's listing is refilled while the file downloads.
  WhileTheCommandRuns([&] { chosen = other; });
  command().Execute();

  EXPECT_FALSE(g_onUserAction);
  ASSERT_EQ(g_openDriveDocs.size(), 1u);
  ExpectRecordsMatchTheirFiles({{"a.pdf", a}});
  EXPECT_EQ(RecentItems(), std::vector<std::u16string>{Entry(kUser, a, "a.pdf")});
}

TEST_F(OpenDocumentMends, AFileSharedWithTheAccountIsOpenedAndRememberedUnderTheAccount) {
  nf::emu::FileOptions shared;
  shared.sharedWith = {kUser};
  const std::string id = AddPdf(kOther, "shared.pdf", kPdfContent, shared);
  const std::u16string entry = AddRecent(kUser, id, "shared.pdf");
  ASSERT_EQ(ClickRecent(entry), 1);

  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(Documents()[0].path, AccountFolder(kUser) + u"/shared.pdf");
  EXPECT_TRUE(DownloadedFiles(kOther).empty());
  ASSERT_EQ(g_openDriveDocs.size(), 1u);
  EXPECT_EQ(g_openDriveDocs.front()->m_item->m_ownerEmail, nf::Utf8ToUtf16(kOther));
  EXPECT_EQ(g_openDriveDocs.front()->m_account, nf::Utf8ToUtf16(kUser));
  // The entry keeps its format and names the account that opened the file.
  EXPECT_EQ(RecentItems(), std::vector<std::u16string>{entry});

  // Closed and clicked again: the account's token is found and the file opens again.
  ASSERT_TRUE(host().documents().Close(Documents()[0].handle));
  ClearDriveDocList(g_openDriveDocs);  // as the tracking drops the records of a closed document
  ASSERT_EQ(ClickRecent(RecentItems().front()), 1);
  EXPECT_EQ(Documents().size(), 1u);
  EXPECT_EQ(ContentRequests(id), 2);
}

TEST_F(OpenDocumentMends, AFileWithoutAnOwnerIsOpenedAndRememberedUnderTheAccount) {
  nf::emu::FileOptions sharedDrive;
  sharedDrive.sharedWith = {kUser};
  sharedDrive.noOwner = true;
  const std::string id = AddPdf(kOther, "team.pdf", kPdfContent, sharedDrive);
  const std::u16string entry = AddRecent(kUser, id, "team.pdf");
  ASSERT_EQ(ClickRecent(entry), 1);

  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(Documents()[0].path, AccountFolder(kUser) + u"/team.pdf");
  ASSERT_EQ(g_openDriveDocs.size(), 1u);
  EXPECT_TRUE(g_openDriveDocs.front()->m_item->m_ownerEmail.empty());
  EXPECT_EQ(g_openDriveDocs.front()->m_account, nf::Utf8ToUtf16(kUser));
  EXPECT_EQ(RecentItems(), std::vector<std::u16string>{entry});
}

TEST_F(OpenDocumentMends, WithoutAnActingAccountTheOwnerStandsIn) {
  nf::emu::FileOptions shared;
  shared.sharedWith = {kUser};
  const std::string id = AddPdf(kOther, "shared.pdf", kPdfContent, shared);
  const CDriveItem item = ReadItem(id);
  FillAsOpenStrategy(command(), item, u"", u"", u"");
  command().Execute();
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(Documents()[0].path, AccountFolder(kOther) + u"/shared.pdf");
  EXPECT_EQ(RecentItems(), std::vector<std::u16string>{Entry(kOther, id, "shared.pdf")});
}

TEST_F(OpenDocumentMends, ARecordWithoutADocumentIsNotActivatedButOpened) {
  const std::string id = AddPdf(kUser, "kept.pdf");
  const CDriveItem item = ReadItem(id);
  // A download kept unopened and registered without a document, as the save tracking does.
  FillAsOpenStrategy(command(), item);
  command().m_keepUnopened = 1;
  command().Execute();
  command().RegisterOpenedDocument(nullptr);
  ASSERT_EQ(g_openDriveDocs.size(), 1u);
  ASSERT_EQ(g_openDriveDocs.front()->m_document, nullptr);

  ASSERT_EQ(ClickRecent(Entry(kUser, id, "kept.pdf")), 1);
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(host().documents().Misuses(), 0) << "a null document was activated";
  EXPECT_EQ(ContentRequests(id), 2);
  ASSERT_EQ(g_openDriveDocs.size(), 2u);
  EXPECT_EQ(g_openDriveDocs.back()->m_document, Documents()[0].handle);
}

struct KeepCase {
  const char* name;
  std::function<void(COpenGoogleDocCmd&)> run;
};

TEST_F(OpenDocumentMends, KeepUnopenedIsClearedAtTheEndOfEveryRun) {
  const std::string failing = AddPdf(kUser, "failing.pdf");
  const CDriveItem failingItem = ReadItem(failing);
  const KeepCase cases[] = {
      {"disarmed",
       [](COpenGoogleDocCmd& c) {
         c.m_armed = 0;
         c.Execute();
       }},
      {"failed download",
       [&](COpenGoogleDocCmd& c) {
         emulator_->FailWithStatus({"GET", "/drive/v2/files/" + failing}, 503, "Unavailable");
         FillAsOpenStrategy(c, failingItem);
         c.Execute();
       }},
      {"hand-out",
       [&](COpenGoogleDocCmd& c) {
         c.m_localPath = LocalFile("handed.pdf");
         c.m_handOut = 1;
         c.Execute();
         c.m_handOut = 0;
       }},
  };
  size_t opened = 0;
  for (const KeepCase& c : cases) {
    SCOPED_TRACE(c.name);
    command().m_keepUnopened = 1;
    c.run(command());
    // The next road asks for nothing to be kept: its file opens.
    const std::string id = AddPdf(kUser, std::string(c.name) + ".pdf");
    const CDriveItem item = ReadItem(id);
    FillAsOpenStrategy(command(), item);
    command().Execute();
    EXPECT_EQ(Documents().size(), ++opened);
  }
}

TEST_F(OpenDocumentMends, OnlyTheBrowseDialogsRunRecordsARecentFolder) {
  StoreAccount(kOther);
  const std::string folder = emulator_->AddFolder(kUser, emulator_->RootFolderId(kUser), "Projects");
  const std::string a = AddPdf(kUser, "a.pdf");
  const CDriveItem itemA = ReadItem(a);
  FillAsOpenStrategy(command(), itemA, u"Projects", SelfLink(folder));
  command().Execute();
  CDocStoreSiteInfoRegistry& registry = GetSiteRegistry();
  EXPECT_EQ(registry.m_googleSites.at(nf::Utf8ToUtf16(kUser)).m_entries.size(), 1u);

  // A later road of another account records no folder of its own.
  const std::string b = AddPdf(kOther, "b.pdf");
  ASSERT_EQ(ClickRecent(AddRecent(kOther, b, "b.pdf")), 1);
  ASSERT_EQ(Documents().size(), 2u);
  EXPECT_TRUE(registry.m_googleSites.at(nf::Utf8ToUtf16(kOther)).m_entries.empty());
  EXPECT_EQ(registry.m_googleSites.at(nf::Utf8ToUtf16(kUser)).m_entries.size(), 1u);
}

struct ShellCase {
  std::vector<std::pair<std::u16string, std::u16string>> callerTypes;  // label, pattern
  const char* file;
  bool opened;
  int32_t chosen = 0;
};

TEST_F(OpenDocumentMends, TheShellOpensOnlyFilesOfTheCallersType) {
  const ShellCase cases[] = {
      {{}, "a.pdf", true},
      {{}, "A.PDF", true},
      {{}, "a.desktop", false},
      {{}, "a.pdf.sh", false},
      {{{u"Word (*.docx)", u"*.docx;*.doc"}}, "b.doc", true},
      {{{u"Word (*.docx)", u"*.docx;*.doc"}}, "b.pdf", false},
      {{{u"All files (*.*)", u"*.*"}}, "c.sh", false},
      {{{u"PDF (*.pdf)", u"*.pdf"}, {u"Text (*.txt)", u" *.txt ; *.text"}}, "d.text", true, 1},
      {{{u"PDF (*.pdf)", u"*.pdf"}, {u"Text (*.txt)", u"*.txt"}}, "d.pdf", false, 1},
      {{{u"PDF (*.pdf)", u"*.pdf"}}, "d.pdf", false, 1},  // the chosen position names no type
  };
  const CDriveItem item = ReadItem(AddPdf(kUser, "handed.pdf"));
  CPlugInState& state = GetPlugInState();
  state.m_shellOpenAllowed = 1;
  // The caller types are load-time values: they go back as they were, empty.
  struct CallerTypesReset {
    ~CallerTypesReset() {
      g_callerFileTypes.clear();
      g_callerFileTypeLabels.clear();
      g_callerFileTypeIndex = 0;
    }
  } reset;
  for (const ShellCase& c : cases) {
    SCOPED_TRACE(c.file);
    g_callerFileTypes.clear();
    g_callerFileTypeLabels.clear();
    g_callerFileTypeIndex = c.chosen;
    for (const auto& [label, pattern] : c.callerTypes) {
      g_callerFileTypes.emplace(label, pattern);
      g_callerFileTypeLabels.push_back(label);
    }
    state.m_producedFiles.clear();
    const size_t shellRequests = host().shell().requests().size();
    FillAsOpenStrategy(command(), item);
    command().m_localPath = LocalFile(c.file);
    command().m_handOut = 1;
    command().m_openExternally = 1;
    command().Execute();
    EXPECT_EQ(host().shell().requests().size(), shellRequests + (c.opened ? 1 : 0));
    // What is not opened is listed for the caller instead.
    EXPECT_EQ(state.m_producedFiles.size(), c.opened ? 0u : 1u);
    EXPECT_EQ(state.m_pickerResult, 1);
  }
}

}  // namespace
