// Localised strings, message boxes and the busy cursor through the reference host.
#include <gtest/gtest.h>

#include "core/host/ui_helpers.h"
#include "platform/win32/message_box.h"
#include "sdk/services/ui.h"
#include "tests/support/in_process/linked_module_test.h"

namespace {

using nf::test::LinkedModuleTest;

TEST_F(LinkedModuleTest, StringsLoadWithTheirExactTexts) {
  StartModule();
  const std::pair<UINT, const char16_t*> cases[] = {
      {1001, u"Uploading file..."},
      {1015,
       u"This action requires a secure connection and server authentication.\r\nThe certificate issuer for this "
       u"site is untrusted or unknown.\r\nWould you like to proceed?"},
      {1029, u"Loading '%s'"},
      {1032, u"The PDF document must be saved before operation.\nDo you want to save changes and continue?"},
      {1036, u"Google Drive"},
      {1045, u"The file '%s' already exists.\nDo you want to replace existing file?"},
  };
  for (auto [id, text] : cases) EXPECT_EQ(LocalizedString(id), text) << id;
  for (UINT id = 1001; id <= 1045; ++id) EXPECT_FALSE(LocalizedString(id).empty()) << id;
  EXPECT_TRUE(LocalizedString(999).empty());
}

TEST_F(LinkedModuleTest, BufferFollowsTheReportedSizeAndTextEndsAtTheFirstTerminator) {
  StartModule();
  // Six bytes: a buffer of four characters, of which the host fills three.
  host().stringOverrides()[1002] = std::u16string(u"ab\0c", 3);
  EXPECT_EQ(LocalizedString(1002), u"ab");
  host().stringOverrides()[1003] = std::u16string(u"x\0yz", 4);
  EXPECT_EQ(LocalizedString(1003), u"x");
}

TEST_F(LinkedModuleTest, MessageBoxHasTheApplicationTitleAndTheMainWindowAsOwner) {
  nf::host::HostOptions options;
  options.appTitle = u"Kavro Orrinview Test";
  StartModule(options);
  host().driver().AnswerMessageBox(IDYES);
  EXPECT_EQ(ShowMessageBox(u"Remove?", MB_YESNO), IDYES);
  HWND own = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(ShowMessageBox(u"Closed", MB_YESNO, own), IDNO);  // nothing scripted: closed
  ShowFormattedError(1031, 404);

  const auto& boxes = host().driver().messageBoxes();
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
  HostLang first = GetLocalizationHandle();
  EXPECT_EQ(GetLocalizationHandle(), first);
  EXPECT_EQ(host().registrations().LiveLangCount(), 2u);
  host().Stop();
  EXPECT_EQ(host().registrations().LiveLangCount(), 0u);
  EXPECT_EQ(host().registrations().LangMisuses(), 0);
  EXPECT_EQ(host().strings().LiveWideCount() + host().strings().LiveByteCount(), 0u);
  EXPECT_EQ(host().strings().Misuses(), 0);
}

}  // namespace
