// The host-themed dialog base under the reference host: localisation by template id, mirroring for a
// right-to-left host, black on white.
#include <gtest/gtest.h>

#include "core/lifecycle/app.h"
#include "platform/kernel/resources.h"
#include "platform/win32/gdi.h"
#include "platform/win32/snapshot.h"
#include "platform/win32/winuser.h"
#include "tests/support/in_process/linked_module_test.h"
#include "ui/plug_base_dialog.h"

namespace {

// The template ids are also the keys by which the tests queue driver actions and file the host's
// translations, so a dialog opened under another id would meet neither.
constexpr int kPlainId = 900;
constexpr int kMirroredId = 901;
// WS_EX_CONTROLPARENT comes along so that the mirrored cases check the template's whole extended
// style, not just the layout bit.
constexpr DWORD kMirroredTemplateExStyle = WS_EX_LAYOUTRTL | WS_EX_CONTROLPARENT;

// Both templates share these controls. The label has no WS_TABSTOP, so the first focus falls on
// edit 11, and BS_DEFPUSHBUTTON makes OK the default button; the expected snapshots show both.
const nf::DialogItemTemplate kItems[] = {
    {.id = 10, .className = WC_STATICW, .text = u"Label", .style = WS_VISIBLE, .x = 7, .y = 7, .cx = 80, .cy = 8},
    {.id = 11, .className = WC_EDITW, .style = WS_VISIBLE | WS_BORDER | WS_TABSTOP, .x = 7, .y = 20, .cx = 80, .cy = 12},
    {.id = IDOK, .className = WC_BUTTONW, .text = u"OK", .style = WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, .x = 7, .y = 40, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .className = WC_BUTTONW, .text = u"Cancel", .style = WS_VISIBLE | WS_TABSTOP, .x = 60, .y = 40, .cx = 50, .cy = 14},
};
const nf::DialogTemplate kPlain = {.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, .cx = 120,
                                   .cy = 60, .caption = u"Plain", .pointSize = 9, .faceName = u"Segoe UI",
                                   .items = kItems, .itemCount = std::size(kItems)};
const nf::DialogTemplate kMirrored = {.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                      .exStyle = kMirroredTemplateExStyle, .cx = 120, .cy = 60, .caption = u"Mirrored",
                                      .pointSize = 9, .faceName = u"Segoe UI", .items = kItems,
                                      .itemCount = std::size(kItems)};
// The entries point at the templates, which point at kItems in turn, so these objects have to
// outlive the registration; being at namespace scope, they do. The size given is that of the
// template structure alone, without the items.
const nf::BinaryResource kResources[] = {{RT_DIALOG, kPlainId, &kPlain, sizeof kPlain},
                                         {RT_DIALOG, kMirroredId, &kMirrored, sizeof kMirrored}};
const nf::ModuleResources kTable = {nullptr, 0, kResources, std::size(kResources)};
// Only the address of this variable matters: it serves as a module handle that no other module
// has. Its value is not read.
int g_testModule = 0;

// Declares no runtime class of its own, which is why GetRuntimeClass on it names CPlugBaseDialog.
class CThemedDialog : public CPlugBaseDialog {
 public:
  explicit CThemedDialog(UINT id) : CPlugBaseDialog(id, nullptr) {}
};

class PlugBaseDialog : public nf::test::LinkedModuleTest {
 protected:
  void SetUp() override {
    // The test's own templates, found as the module's resources are.
    nf::RegisterModuleResources(reinterpret_cast<HINSTANCE>(&g_testModule), &kTable);
    AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(&g_testModule));
  }
  // Undoes SetUp backwards: the resource handle is cleared while its table is still registered, so
  // it does not name a module whose resources are gone.
  void TearDown() override {
    AfxSetResourceHandle(nullptr);
    nf::UnregisterModuleResources(reinterpret_cast<HINSTANCE>(&g_testModule));
    LinkedModuleTest::TearDown();
  }
  nf::host::UiDriver& user() { return host().driver(); }
};

TEST_F(PlugBaseDialog, TheHostTranslatesAndPreparesTheDialogByItsTemplateId) {
  StartModule();
  // Key 0 is the caption and the other keys are control ids. Controls without an entry, here OK
  // and Cancel, keep the template's text, as the snapshot shows.
  host().dialogTranslations()[kPlainId] = {{0, u"Simple"}, {10, u"Beschriftung"}};
  HWND shown = nullptr;
  std::string picture;
  // These actions are only queued here and run in this order while DoModal blocks. The click that
  // closes the dialog therefore has to come last, and the variables captured by reference have to
  // live until DoModal returns.
  user().Do(kPlainId, [&](HWND dialog) { shown = dialog; });
  user().Snapshot(kPlainId, &picture);
  user().ClickButton(kPlainId, IDCANCEL);
  CThemedDialog dialog(kPlainId);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);

  ASSERT_EQ(host().registrations().translatedDialogs().size(), 1u);
  EXPECT_EQ(host().registrations().translatedDialogs()[0].templateId, kPlainId);
  EXPECT_EQ(host().registrations().translatedDialogs()[0].dialog, shown);
  EXPECT_EQ(host().registrations().translatedDialogs()[0].lang, theApp.m_localizationHandle);
  EXPECT_NE(theApp.m_localizationHandle, nullptr);
  // Comparing with a list of one window also proves that the dialog was prepared once, not once
  // for each message or control.
  EXPECT_EQ(host().registrations().preparedDialogs(), std::vector<HWND>{shown});
  EXPECT_EQ(picture,
            "dialog 900 \"Simple\" active\n"
            "  static 10 \"Beschriftung\"\n"
            "  edit 11 \"\" focus\n"
            "  button 1 \"OK\" default\n"
            "  button 2 \"Cancel\"\n");
  EXPECT_STREQ(dialog.GetRuntimeClass()->m_lpszClassName, "CPlugBaseDialog");
  // An empty list means that the queued click ended the dialog, not a forced close of a window
  // nobody answered.
  EXPECT_TRUE(nf::UnattendedCloses().empty());
}

TEST_F(PlugBaseDialog, ARightToLeftHostMirrorsTheDialogAndAMirroredTemplateStaysAsItIs) {
  struct Case {
    bool rightToLeft;
    int templateId;
    DWORD exStyle;
  };
  // Only the second case changes a style: a plain template under a right-to-left host gains
  // WS_EX_LAYOUTRTL. The last case shows that the bit is neither toggled off nor joined by others
  // when the template has it already.
  const Case cases[] = {
      {false, kPlainId, 0},
      {true, kPlainId, WS_EX_LAYOUTRTL},
      {false, kMirroredId, kMirroredTemplateExStyle},
      {true, kMirroredId, kMirroredTemplateExStyle},
  };
  StartModule();
  for (const Case& c : cases) {
    host().options().rightToLeft = c.rightToLeft;
    // A start value that matches no case: if the queued action did not run, 0xFFFFFFFF less the
    // topmost bit would be 0xFFFFFFF7 and the comparison would fail.
    DWORD exStyle = 0xFFFFFFFF;
    user().Do(c.templateId, [&](HWND dialog) { exStyle = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)); });
    CThemedDialog dialog(static_cast<UINT>(c.templateId));
    dialog.DoModal();
    // The topmost bit is masked out because it has nothing to do with mirroring and must not
    // decide the result.
    EXPECT_EQ(exStyle & ~WS_EX_TOPMOST, c.exStyle) << c.rightToLeft << " " << c.templateId;
  }
}

// The system's colours for text and dialog faces, changed so that nothing matches black on white by chance.
struct OddSystemColours {
  // A COLORREF holds blue, green and red from the high byte down, so 0x0000C0 is a dark red text
  // and 0x00C0C0 a dark yellow face.
  OddSystemColours() { Set(0x0000C0, 0x00C0C0); }
  // The destructor puts back fixed colours, black on light grey, also when a failed assertion
  // leaves the test early.
  ~OddSystemColours() { Set(0x000000, 0xF0F0F0); }
  static void Set(COLORREF text, COLORREF face) {
    const int indices[] = {COLOR_WINDOWTEXT, COLOR_BTNFACE};
    const COLORREF colours[] = {text, face};
    SetSysColors(2, indices, colours);
  }
};

TEST_F(PlugBaseDialog, StaticsAndButtonsPaintBlackOnWhiteWithTheOneWhiteBrush) {
  StartModule();
  // Set before either dialog exists and kept to the end of the test, so the themed dialog and the
  // library's own are measured against the same odd colours.
  OddSystemColours colours;
  const nf::SnapshotOptions withColours{.colours = true};
  std::string themed, plain;
  HBRUSH messageBoxBrush = nullptr;
  COLORREF messageBoxInk = 0;
  CThemedDialog dialog(kPlainId);
  user().Do(kPlainId, [&](HWND window) {
    themed = nf::SnapshotWindow(window, withColours);
    // Every kind gets the white brush, message boxes included, but only controls get new colours.
    HDC dc = GetDC(window);
    // An ink that neither the theme nor the system uses, so finding it again after the message
    // proves that the handler left the text colour alone.
    SetTextColor(dc, 0x123456);
    messageBoxBrush = reinterpret_cast<HBRUSH>(SendMessageW(window, WM_CTLCOLORMSGBOX, reinterpret_cast<WPARAM>(dc),
                                                            reinterpret_cast<LPARAM>(window)));
    messageBoxInk = GetTextColor(dc);
    ReleaseDC(window, dc);
  });
  user().ClickButton(kPlainId, IDOK);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(themed,
            "dialog 900 \"Plain\" active ink=000000 paper=FFFFFF brush=FFFFFF\n"
            "  static 10 \"Label\" ink=000000 paper=FFFFFF brush=FFFFFF\n"
            "  edit 11 \"\" focus ink=000000 paper=FFFFFF brush=FFFFFF\n"
            "  button 1 \"OK\" default ink=000000 paper=FFFFFF brush=FFFFFF\n"
            "  button 2 \"Cancel\" ink=000000 paper=FFFFFF brush=FFFFFF\n");
  // Compares handles, not colours: a second brush that happened to be white would fail.
  EXPECT_EQ(messageBoxBrush, static_cast<HBRUSH>(dialog.m_whiteBrush));
  EXPECT_EQ(messageBoxInk, 0x123456u);

  // The same template in a dialog of the library's own paints in the system's colours.
  CDialog library(kPlainId);
  user().Do(kPlainId, [&](HWND window) { plain = nf::SnapshotWindow(window, withColours); });
  library.DoModal();
  // This is the control measurement. Without it the themed result could be black on white merely
  // because the changed system colours had not taken effect.
  EXPECT_NE(plain.find("static 10 \"Label\" ink=0000C0 paper=00C0C0 brush=00C0C0"), std::string::npos) << plain;
}

// A derived dialog whose controls ask for their colours before the base has initialised.
class CEarlyPaintDialog : public CPlugBaseDialog {
 public:
  CEarlyPaintDialog() : CPlugBaseDialog(kPlainId, nullptr) {}
  BOOL OnInitDialog() override {
    HDC dc = ::GetDC(m_hWnd);
    // Sends the message a static control sends when it paints, ahead of the base's OnInitDialog,
    // so a brush made only during initialisation would come too late.
    earlyBrush = reinterpret_cast<HBRUSH>(SendMessageW(m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(GetDlgItem(10)->m_hWnd)));
    ::ReleaseDC(m_hWnd, dc);
    return CPlugBaseDialog::OnInitDialog();
  }
  HBRUSH earlyBrush = nullptr;
};

TEST_F(PlugBaseDialog, ColoursAskedForBeforeInitialisationGetAWhiteBrush) {
  StartModule();
  CEarlyPaintDialog dialog;
  user().ClickButton(kPlainId, IDCANCEL);
  dialog.DoModal();
  COLORREF colour = 0;
  // The dialog window is closed by now, but the dialog object still lives and holds m_whiteBrush,
  // so the handle must still name a real brush. The colour starts as black, so a value left
  // unwritten fails the next check.
  ASSERT_TRUE(nf::GetBrushColour(dialog.earlyBrush, &colour));
  EXPECT_EQ(colour, RGB(255, 255, 255));
  // The handle given early is the one answered from then on, not one released under the control.
  EXPECT_EQ(dialog.earlyBrush, static_cast<HBRUSH>(dialog.m_whiteBrush));
}

}  // namespace
