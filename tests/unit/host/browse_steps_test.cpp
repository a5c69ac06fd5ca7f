// The scenario steps on the browse dialog: each line reads into a step on dialog 107 and its controls, and
// the steps reach a stand-in of that dialog through the host's user as the notifications its handlers take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/reference_host.h"
#include "host/scenario/dialog_steps.h"
#include "host/scenario/scenario.h"
#include "platform/base/utf.h"
#include "platform/kernel/resources.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/snapshot.h"
#include "platform/win32/winuser.h"

namespace {

using namespace nf::host::scenario;
using Kind = nf::host::DialogAction::Kind;

// ---- reading
struct BrowseLine {
  const char* line;
  Kind kind;
  // 0 for the snapshot, which acts on the dialog as a whole; 1 and 2 are the OK and Cancel
  // buttons.
  int controlId;
  std::vector<std::string> texts;  // the text, or the texts of a selection or a row check
  // Both flags default to false, so a line that leaves them out expects a step that is neither a
  // snapshot nor a row check.
  bool snapshot = false;
  bool checkRows = false;
};

TEST(BrowseSteps, EachLineIsAStepOnTheBrowseDialogsControl) {
  const BrowseLine lines[] = {
      {"browse account \"ann@example.com\"", Kind::kClickTreeItem, 1003, {"ann@example.com"}},
      {"browse open \"Reports\"", Kind::kDoubleClickRow, 3009, {"Reports"}},
      {"browse up", Kind::kDoubleClickRow, 3009, {"..parent folder"}},
      {"browse sort \"Date modified\"", Kind::kClickHeader, 3009, {"Date modified"}},
      {"browse type \"All Files (*.*)\"", Kind::kChooseComboEntry, 3012, {"All Files (*.*)"}},
      {"browse select \"a.pdf\" \"b.pdf\"", Kind::kSelectRows, 3009, {"a.pdf", "b.pdf"}},
      {"browse name \"Q1 summary\"", Kind::kTypeText, 3014, {"Q1 summary"}},
      {"browse confirm", Kind::kClickButton, 1, {}},
      {"browse cancel", Kind::kClickButton, 2, {}},
      {"browse snapshot", Kind::kCustom, 0, {}, true},
      {"expect rows \"..parent folder\" \"Sub\" \"a.pdf\"", Kind::kCustom, 3009, {"..parent folder", "Sub", "a.pdf"}, false, true},
      {"expect rows", Kind::kCustom, 3009, {}, false, true},  // an empty folder
  };
  for (const BrowseLine& l : lines) {
    ParseResult result = ParseScenario(std::string(l.line) + "\n");
    ASSERT_TRUE(result.scenario) << l.line << ": " << result.error.message;
    ASSERT_EQ(result.scenario->steps.size(), 2u) << l.line;  // the module starts at the end
    // Gives null if the line was read as some other kind of step, which the assertion below turns
    // into a failure.
    const auto* step = std::get_if<DialogStep>(&result.scenario->steps[0].action);
    ASSERT_TRUE(step) << l.line;
    EXPECT_EQ(step->dialogId, 107) << l.line;
    EXPECT_EQ(step->kind, l.kind) << l.line;
    EXPECT_EQ(step->controlId, l.controlId) << l.line;
    // A step carries its words either in text or in texts. Putting a single text in front brings
    // both into one list, so "browse up" compares as one entry and "browse confirm" as none.
    std::vector<std::string> texts = step->texts;
    if (!step->text.empty()) texts.insert(texts.begin(), step->text);
    EXPECT_EQ(texts, l.texts) << l.line;
    EXPECT_EQ(step->snapshot, l.snapshot) << l.line;
    EXPECT_EQ(step->checkRows, l.checkRows) << l.line;
    EXPECT_EQ(result.scenario->steps[0].shown, l.line);
  }
}

TEST(BrowseSteps, AMalformedLineIsRefusedWithWhatWasExpected) {
  // The second string is a piece that the message must contain, not the whole message.
  const std::pair<const char*, const char*> lines[] = {
      {"browse", "browse: expected account, open, up, sort, type, name, select, confirm, cancel or snapshot"},
      {"browse wander", "found wander"},
      {"browse open", "expected the row's name, found the end of the line"},
      {"browse up \"x\"", "expected the end of the line"},
      {"browse select", "expected a row's name"},
      {"browse confirm now", "expected the end of the line"},
  };
  for (const auto& [line, says] : lines) {
    ParseResult result = ParseScenario(std::string("user ann@example.com\n") + line + "\n");
    ASSERT_FALSE(result.scenario) << line;
    EXPECT_EQ(result.error.line, 2) << line;
    EXPECT_NE(result.error.message.find(says), std::string::npos) << line << ": " << result.error.message;
  }
}

// ---- acting: a stand-in of dialog 107 with the controls the steps address
constexpr int kTree = 1003, kList = 3009, kCombo = 3012;
// The ids must be the ones the steps address. There is no control 3014 here, so a script played on
// this dialog cannot use "browse name". LVS_REPORT gives the list the column header that "browse
// sort" clicks.
const nf::DialogItemTemplate kItems[] = {
    {.id = kTree, .className = WC_TREEVIEWW, .style = WS_VISIBLE | WS_BORDER | WS_TABSTOP, .x = 7, .y = 37, .cx = 126, .cy = 198},
    {.id = kList, .className = WC_LISTVIEWW, .style = WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT, .x = 133, .y = 37, .cx = 340, .cy = 198},
    {.id = kCombo, .className = WC_COMBOBOXW, .style = WS_VISIBLE | CBS_DROPDOWNLIST, .x = 48, .y = 264, .cx = 153, .cy = 30},
    {.id = IDOK, .className = WC_BUTTONW, .text = u"Open", .style = WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, .x = 368, .y = 263, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .className = WC_BUTTONW, .text = u"Cancel", .style = WS_VISIBLE | WS_TABSTOP, .x = 423, .y = 263, .cx = 50, .cy = 14},
};
// DS_SETFONT is what makes the point size and face name count.
const nf::DialogTemplate kDialog = {.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, .cx = 479, .cy = 284,
                                    .caption = u"Open", .pointSize = 9, .faceName = u"Segoe UI", .items = kItems,
                                    .itemCount = std::size(kItems)};
// The entry points at the template, which in turn points at the items. All of them are globals, so
// they outlive the registration made in SetUp.
const nf::BinaryResource kResources[] = {{RT_DIALOG, kBrowseDialogId, &kDialog, sizeof kDialog}};
const nf::ModuleResources kTable = {nullptr, 0, kResources, std::size(kResources)};
// Its address alone is used, as a module handle that is not null and belongs to nothing else.
int g_module = 0;
// Global because the dialog procedure is a plain function with no access to the fixture; SetUp
// empties it before each test.
std::vector<std::string> g_events;  // what the dialog's handlers were told, in order

// Clears the list first, so a call replaces the rows. The index follows the vector, which keeps
// the given order. The text is copied to a local because the item takes a writable pointer.
void FillRows(HWND dialog, const std::vector<std::u16string>& rows) {
  HWND list = GetDlgItem(dialog, kList);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    std::u16string text = rows[i];
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(i);
    item.pszText = text.data();
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
}

// An index outside the list, such as the -1 of a click that hit no row, gives "-".
std::string RowText(HWND dialog, int row) {
  std::vector<std::u16string> rows = ListViewRowTexts(GetDlgItem(dialog, kList));
  return row >= 0 && row < static_cast<int>(rows.size()) ? nf::Utf16ToUtf8(rows[static_cast<size_t>(row)]) : "-";
}

// A folder row opens the folder ("Reports" holds one file), ".." goes back; the header and combo are told.
INT_PTR BrowseProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // "b.pdf" stands before "a.pdf" on purpose of order: a reading that sorted the rows would not
  // match what the tests expect.
  const std::vector<std::u16string> root = {u"Reports", u"b.pdf", u"a.pdf"};
  if (message == WM_INITDIALOG) {
    HWND list = GetDlgItem(dialog, kList);
    for (const char16_t* name : {u"Name", u"Date modified", u"Size"}) {
      std::u16string text = name;
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT;
      column.pszText = text.data();
      // Index 3 is past the columns present at each call, so the new one goes to the end: "Name"
      // is 0, "Date modified" 1 and "Size" 2, the number seen in the event "header 2".
      SendMessageW(list, LVM_INSERTCOLUMNW, 3, reinterpret_cast<LPARAM>(&column));
    }
    for (const char16_t* account : {u"ann@example.com", u"bob@example.com"}) {
      std::u16string text = account;
      TVINSERTSTRUCTW insert{};
      insert.hParent = TVI_ROOT;
      insert.hInsertAfter = TVI_LAST;
      insert.item.mask = TVIF_TEXT;
      insert.item.pszText = text.data();
      SendMessageW(GetDlgItem(dialog, kTree), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
    }
    for (const char16_t* type : {u"PDF Files (*.pdf)", u"All Files (*.*)"}) {
      // The entries keep the order in which they are added, so "All Files (*.*)" is 1, as in the
      // event "type 1".
      SendMessageW(GetDlgItem(dialog, kCombo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type));
    }
    FillRows(dialog, root);
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Checked by code alone and before the others, since this notification comes from the header
    // control and does not carry the list's id.
    if (header->code == HDN_ITEMCLICKW) {
      g_events.push_back("header " + std::to_string(reinterpret_cast<const NMHEADERW*>(lParam)->iItem));
    } else if (header->idFrom == kTree && header->code == NM_CLICK) {
      g_events.push_back("tree click");
    } else if (header->idFrom == kList && header->code == NM_DBLCLK) {
      // The name has to be read before FillRows runs, because afterwards the index would refer to
      // the new rows.
      const std::string row = RowText(dialog, reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem);
      g_events.push_back("open " + row);
      if (row == "Reports") FillRows(dialog, {u"..parent folder", u"deep.pdf"});
      if (row == "..parent folder") FillRows(dialog, root);
    }
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kCombo && HIWORD(wParam) == CBN_SELCHANGE) {
    g_events.push_back("type " + std::to_string(SendMessageW(GetDlgItem(dialog, kCombo), CB_GETCURSEL, 0, 0)));
  } else if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    std::string selected;
    HWND list = GetDlgItem(dialog, kList);
    // Starting from -1 finds the first selected row, each hit is the start of the next search, and
    // -1 ends the loop. The names therefore come in list order: selecting "a.pdf" and then "b.pdf"
    // gives " b.pdf a.pdf".
    for (int row = -1; (row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0;) {
      selected += " " + RowText(dialog, row);
    }
    g_events.push_back((LOWORD(wParam) == IDOK ? "confirm" : "cancel") + selected);
    // The button's id becomes the return value of DialogBoxParamW, and so of Play.
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

class BrowseDialogSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    // The resources must be registered before Play opens the dialog, which is looked up by module
    // and id. Recorded closes and events are global and have to be cleared here, while the host
    // and the vectors below are new for each test.
    nf::RegisterModuleResources(Module(), &kTable);
    nf::ClearUnattendedCloses();
    g_events.clear();
  }
  void TearDown() override { nf::UnregisterModuleResources(Module()); }
  static HINSTANCE Module() { return reinterpret_cast<HINSTANCE>(&g_module); }
  // Reads the lines and queues their dialog steps, as a scenario run does; then the dialog runs.
  INT_PTR Play(const std::string& text) {
    ParseResult result = ParseScenario(text);
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed parse is reported
    // here and then ends in -1, which is neither IDOK nor IDCANCEL.
    EXPECT_TRUE(result.scenario) << result.error.line << ": " << result.error.message;
    if (!result.scenario) return -1;
    for (const Step& step : result.scenario->steps) {
      const auto* dialog = std::get_if<DialogStep>(&step.action);
      // The scenario also holds the start of the module, which is not a dialog step and is passed
      // over.
      if (!dialog) continue;
      DialogStepHooks hooks;
      hooks.snapshot = [this](HWND window) { snapshots.push_back(nf::SnapshotWindow(window)); };
      // The line number is copied into the hook, so each row check reports its own line, as in "1:
      // the list shows ...".
      hooks.rowsDiffer = [this, line = step.line](const std::string& why) {
        differ.push_back(std::to_string(line) + ": " + why);
      };
      QueueDialogStep(*dialog, host.driver(), hooks);
    }
    // This call does not return until the dialog ends, so all the steps have to be queued before
    // it.
    return DialogBoxParamW(Module(), MAKEINTRESOURCEW(kBrowseDialogId), host.MainWindow(), BrowseProc, 0);
  }
  nf::host::ReferenceHost host;
  std::vector<std::string> snapshots;
  std::vector<std::string> differ;
};

TEST_F(BrowseDialogSteps, TheStepsReachTheirControlsAndTheRowsAreReadInOrder) {
  EXPECT_EQ(Play("expect rows \"Reports\" \"b.pdf\" \"a.pdf\"\n"
                 "browse account \"bob@example.com\"\n"
                 "browse open \"Reports\"\n"
                 "expect rows \"..parent folder\" \"deep.pdf\"\n"
                 "browse up\n"
                 "browse sort \"Size\"\n"
                 "browse type \"All Files (*.*)\"\n"
                 "browse select \"a.pdf\" \"b.pdf\"\n"
                 "browse snapshot\n"
                 "browse confirm\n"),
            IDOK);
  // Ten lines give six events. The two row checks, the snapshot and the selection leave none, and
  // "browse up" shows as an open because it double-clicks the parent row.
  EXPECT_EQ(g_events, (std::vector<std::string>{"tree click", "open Reports", "open ..parent folder", "header 2",
                                                "type 1", "confirm b.pdf a.pdf"}));
  // The driver's own record holds all ten steps in script order; row checks and snapshots both
  // appear there as "custom step".
  std::vector<std::string> done;
  for (const auto& action : host.driver().actions()) {
    EXPECT_TRUE(action.done) << action.description;
    EXPECT_EQ(action.dialogId, 107) << action.description;
    done.push_back(action.description);
  }
  EXPECT_EQ(done, (std::vector<std::string>{
                      "custom step", "click tree item 1003 \"bob@example.com\"", "double-click row 3009 \"Reports\"",
                      "custom step", "double-click row 3009 \"..parent folder\"", "click header 3009 \"Size\"",
                      "choose combo entry 3012 \"All Files (*.*)\"", "select rows 3009 \"a.pdf\" \"b.pdf\"",
                      "custom step", "click button 1"}));
  // The message is evaluated only on failure, when there is a first entry to show.
  EXPECT_TRUE(differ.empty()) << differ.front();
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_NE(snapshots[0].find("dialog 107 \"Open\""), std::string::npos) << snapshots[0];
  EXPECT_TRUE(host.driver().unscriptedCloses().empty());
}

TEST_F(BrowseDialogSteps, RowsInAnotherOrderOrAMissingRowFailTheirLine) {
  // The first line has the right rows in the wrong order, the second lacks the last row, and the
  // third matches and so adds nothing to the differences.
  EXPECT_EQ(Play("expect rows \"Reports\" \"a.pdf\" \"b.pdf\"\n"
                 "expect rows \"Reports\" \"b.pdf\"\n"
                 "expect rows \"Reports\" \"b.pdf\" \"a.pdf\"\n"
                 "browse open \"Nowhere\"\n"
                 "browse cancel\n"),
            IDCANCEL);
  EXPECT_EQ(differ, (std::vector<std::string>{
                        "1: the list shows \"Reports\" \"b.pdf\" \"a.pdf\", not \"Reports\" \"a.pdf\" \"b.pdf\"",
                        "2: the list shows \"Reports\" \"b.pdf\" \"a.pdf\", not \"Reports\" \"b.pdf\""}));
  // A row the person cannot find is an action that could not be done; the script goes on.
  const auto& actions = host.driver().actions();
  ASSERT_EQ(actions.size(), 5u);
  // Index 3 is the fourth line, the attempt to open "Nowhere".
  EXPECT_FALSE(actions[3].done);
  // No "open" event came, so the missing row led to no double-click, and "cancel" stands without
  // names because nothing was selected.
  EXPECT_EQ(g_events, std::vector<std::string>{"cancel"});
}

}  // namespace
