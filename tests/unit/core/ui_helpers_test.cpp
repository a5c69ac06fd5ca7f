// Localised strings, message boxes and the busy cursor through the reference host.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/host/ui_helpers.h"
#include "platform/base/utf.h"
#include "platform/win32/message_box.h"
#include "res/resource_tables.h"
#include "res/string_ids.h"
#include "sdk/services/ui.h"
#include "tests/support/in_process/linked_module_test.h"

namespace {

using nf::test::LinkedModuleTest;

// Whole texts are compared, line breaks included: the certificate text breaks its lines with \r\n,
// while the save and replace questions use a bare \n.
TEST_F(LinkedModuleTest, StringsLoadWithTheirExactTexts) {
  StartModule();
  const std::pair<UINT, const char16_t*> cases[] = {
      {kMsgUploadingFile, u"Uploading file..."},
      {kMsgUntrustedCertificate,
       u"This action requires a secure connection and server authentication.\r\nThe certificate issuer for this "
       u"site is untrusted or unknown.\r\nWould you like to proceed?"},
      {kMsgLoadingFolder, u"Loading '%s'"},
      {kMsgSaveBeforeOperation,
       u"The PDF document must be saved before operation.\nDo you want to save changes and continue?"},
      {kMsgGoogleDrive, u"Google Drive"},
      {kMsgReplaceExistingFile, u"The file '%s' already exists.\nDo you want to replace existing file?"},
  };
  for (auto [id, text] : cases) EXPECT_EQ(LocalizedString(id), text) << id;
  // An id for which there is no string gives an empty text, so a caller gets something it can
  // still show or test.
  EXPECT_TRUE(LocalizedString(999).empty());
}

// Every string of the table has a name, and each name gives the string its name says.
TEST_F(LinkedModuleTest, EveryStringIsNamedAfterItsText) {
  StartModule();
  // Each entry pairs an id with the opening words of its text, so a message of several sentences
  // is pinned by its first one and later wording may change without touching this list.
  const std::pair<UINT, const char*> cases[] = {
      {kMsgUploadingFile, "Uploading file..."},
      {kMsgRequiredField, "You must specify a value for this required field."},
      {kMsgInvalidNumber, "Invalid numeric value."},
      {kMsgInvalidUrl, "Invalid URL."},
      {kMsgConnectingTo, "Connecting to %s."},
      {kMsgDownloadingFile, "Downloading file..."},
      {kMsgWebUrlNetworkError, "The web URL could not be reached from the page URL due to a network error."},
      {kMsgWebUrlServerError, "The web URL could not be reached from the page URL due to a server error."},
      {kMsgWebUrlServerConfiguration,
       "The web URL could not be reached from the page URL due to the server configuration."},
      {kMsgUrlUnreachable, "The URL you have provided could not be reached."},
      {kMsgCannotConnect, "Could not connect to the server."},
      {kMsgUrlSegmentsNetworkError, "Could not get URL segments due to a network error."},
      {kMsgUrlSegmentsServerError, "Could not get URL segments due to a server error."},
      {kMsgUrlSegmentsUnknownError, "Could not get URL segments due to an unknown error."},
      {kMsgUntrustedCertificate, "This action requires a secure connection and server authentication."},
      {kMsgRestartForDrive, "We need to make some changes to use Google Drive."},
      {kMsgConversionFailed, "Conversion failed."},
      {kMsgNotPdfFile, "This file could not be opened as it is not a pdf file."},
      {kMsgOpen, "Open"},
      {kMsgSaveAs, "Save As"},
      {kMsgAllFiles, "All Files"},
      {kMsgPdfFiles, "PDF Files (*.pdf)"},
      {kMsgPpdfFiles, "PPDF Files (*.ppdf)"},
      {kMsgColumnName, "Name"},
      {kMsgColumnDateModified, "Date modified"},
      {kMsgColumnSize, "Size"},
      {kMsgParentFolder, "..parent folder"},
      {kMsgSave, "Save"},
      {kMsgLoadingFolder, "Loading '%s'"},
      {kMsgDownloadNetworkError, "The document could not be downloaded due to a network error."},
      {kMsgDownloadServerError, "The document could not be downloaded due to a server error."},
      {kMsgSaveBeforeOperation, "The PDF document must be saved before operation."},
      {kMsgUploadNetworkError, "The document could not be uploaded due to a network error."},
      {kMsgUploadServerError, "The document could not be uploaded due to a server error."},
      {kMsgUploadUnknownError, "The document could not be uploaded due to an unknown error."},
      {kMsgGoogleDrive, "Google Drive"},
      {kMsgLoadingSignIn, "Please wait while we loading sign-in."},
      {kMsgRemoveAccount, "Do you want to remove this account?"},
      {kMsgSignIn, "Sign In"},
      {kMsgFolderDeleted, "This folder has been deleted."},
      {kMsgGoogleSlidesFiles, "Google Slides (*.gslides)"},
      {kMsgGoogleSheetsFiles, "Google Sheets (*.gsheet)"},
      {kMsgGoogleDocsFiles, "Google Docs (*.gdoc)"},
      {kMsgSaveAccessDenied, "The document could not be saved. You do not have access to this file."},
      {kMsgReplaceExistingFile, "The file '%s' already exists."},
      {kMsgSignInUnreadable, "The saved sign-in of these Google Drive accounts can no longer be read"},
      {kMsgSignInKeyRefused, "The saved sign-in of these Google Drive accounts was not read:"},
  };
  std::set<UINT> named;
  for (auto [id, start] : cases) {
    const std::string text = nf::Utf16ToUtf8(LocalizedString(id));
    // rfind with position 0 can match at the very start alone, so the result is 0 when the text
    // begins with the expected words and npos otherwise.
    EXPECT_EQ(text.rfind(start, 0), 0u) << id << ": " << text;
    // The insertion reports false when the id is already in the set, which catches two constants
    // that share one number.
    EXPECT_TRUE(named.insert(id).second) << id << " has two names";
  }
  // Comparing the two sets of ids works both ways: a string added to the table without an entry
  // above fails the test, and so does an entry whose id the table lacks.
  std::set<UINT> table;
  for (size_t i = 0; i < kStringTableSize; ++i) table.insert(kStringTable[i].id);
  EXPECT_EQ(named, table);
}

// An override replaces what the host hands out for one id, so the test controls the raw
// characters, embedded terminators included, that LocalizedString has to read.
TEST_F(LinkedModuleTest, BufferFollowsTheReportedSizeAndTextEndsAtTheFirstTerminator) {
  StartModule();
  // Six bytes: a buffer of four characters, of which the host fills three.
  host().stringOverrides()[kMsgRequiredField] = std::u16string(u"ab\0c", 3);
  EXPECT_EQ(LocalizedString(kMsgRequiredField), u"ab");
  // The explicit length of 4 keeps the embedded terminator and the y and z behind it; built from
  // the bare literal, the string would already end after x. The host therefore delivers four
  // characters, and the loaded text must still stop at the first terminator and hold one.
  host().stringOverrides()[kMsgInvalidNumber] = std::u16string(u"x\0yz", 4);
  EXPECT_EQ(LocalizedString(kMsgInvalidNumber), u"x");
}

// Opens three boxes and then reads the driver's record of them: the first with a scripted answer,
// the second with its own owner window, the third through the error helper. A box that is given no
// owner belongs to the main window.
TEST_F(LinkedModuleTest, MessageBoxHasTheApplicationTitleAndTheMainWindowAsOwner) {
  // The title is part of the host's options, so it has to be set before the module starts with
  // them.
  nf::host::HostOptions options;
  options.appTitle = u"Kavro Orrinview Test";
  StartModule(options);
  // One answer is queued and the first box uses it up, which is why the second one counts as
  // unscripted.
  host().driver().AnswerMessageBox(IDYES);
  EXPECT_EQ(ShowMessageBox(u"Remove?", MB_YESNO), IDYES);
  // The value need not name a real window; it only has to differ from the main window, so that the
  // record shows the given owner was passed on.
  HWND own = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(ShowMessageBox(u"Closed", MB_YESNO, own), IDNO);  // nothing scripted: closed
  // The number given beside the string id ends up in the text, as the last sentence checked below
  // shows. No owner is given here either.
  ShowFormattedError(kMsgDownloadServerError, 404);

  const auto& boxes = host().driver().messageBoxes();
  // The count is asserted first because the lines below index the record up to boxes[2].
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].caption, u"Kavro Orrinview Test");
  EXPECT_EQ(boxes[0].parent, host().MainWindow());
  EXPECT_TRUE(boxes[0].scripted);
  EXPECT_EQ(boxes[1].parent, own);
  EXPECT_FALSE(boxes[1].scripted);
  EXPECT_EQ(boxes[2].style, MB_ICONERROR);
  EXPECT_EQ(boxes[2].parent, host().MainWindow());
  EXPECT_EQ(boxes[2].text,
            u"The document could not be downloaded due to a server error.\r\nPlease contact the server "
            u"administrator. \r\nThe status code is 404.");
}

// The busy cursor is set directly in the host's world, so the normal cursor at the end can come
// from EndBusyCursor alone.
TEST_F(LinkedModuleTest, BusyCursorEndsWithTheNormalCursor) {
  StartModule();
  host().world().ShowCursor(kHostCursorBusy);
  EndBusyCursor();
  EXPECT_EQ(host().world().cursorKind(), kHostCursorNormal);
}

TEST_F(LinkedModuleTest, StringHandleIsMadeOnceAndReleasedAtTeardown) {
  StartModule();
  // The dialog handle of init and the string handle, first used for the recent-file category's title.
  EXPECT_EQ(host().registrations().LiveLangCount(), 2u);
  // Asking twice must give the same handle and leave the live count at two, so a repeated call may
  // not create another handle.
  HostLang first = GetLocalizationHandle();
  EXPECT_EQ(GetLocalizationHandle(), first);
  EXPECT_EQ(host().registrations().LiveLangCount(), 2u);
  // Stopping the host runs the teardown, after which no language handle and no wide or byte string
  // may be left alive. The misuse counters are read as well, since a live count of zero does not
  // tell how it was reached.
  host().Stop();
  EXPECT_EQ(host().registrations().LiveLangCount(), 0u);
  EXPECT_EQ(host().registrations().LangMisuses(), 0);
  EXPECT_EQ(host().strings().LiveWideCount() + host().strings().LiveByteCount(), 0u);
  EXPECT_EQ(host().strings().Misuses(), 0);
}

}  // namespace
