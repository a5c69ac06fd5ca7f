/*
 * Runs a small modal dialog from an in-memory template and plays its user from a script.
 * UseTestResources has to come before DoModal, which finds the template by id in the current
 * resource module. While the dialog waits, the driver hook is asked for an action and ScriptedUser
 * runs the next queued step. The input of that step comes back through the message map to the
 * handlers, which append a line to events for the test to compare. Item data in the list points at
 * the dialog's own rows, and sorting relies on that.
 */
#include "tests/unit/win32/test_dialog.h"

#include "platform/base/utf.h"
#include "platform/kernel/resources.h"

namespace test {
namespace {
// Positions are in dialog units and the order of the items is the tab order. The DPI test computes
// its expected edge from the list's x of 90, so moving the list changes that test.
const nf::DialogItemTemplate kItems[] = {
    {.id = kTreeId, .className = WC_TREEVIEWW, .style = WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS, .x = 7, .y = 7, .cx = 80, .cy = 100},
    {.id = kListId, .className = WC_LISTVIEWW, .style = WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL, .x = 90, .y = 7, .cx = 200, .cy = 100},
    {.id = kComboId, .className = WC_COMBOBOXW, .style = WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, .x = 7, .y = 112, .cx = 100, .cy = 40},
    {.id = kEditId, .className = WC_EDITW, .style = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, .x = 110, .y = 112, .cx = 100, .cy = 12},
    {.id = IDOK, .className = WC_BUTTONW, .text = u"Open", .style = WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, .x = 186, .y = 130, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .className = WC_BUTTONW, .text = u"Cancel", .style = WS_VISIBLE | WS_TABSTOP, .x = 240, .y = 130, .cx = 50, .cy = 14},
};
const nf::DialogTemplate kDialog = {.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                    .cx = 297, .cy = 150, .caption = u"Test", .pointSize = 9, .faceName = u"Segoe UI",
                                    .items = kItems, .itemCount = std::size(kItems)};
const nf::BinaryResource kResources[] = {{RT_DIALOG, kTestDialogId, &kDialog, sizeof kDialog}};
const nf::ModuleResources kTable = {nullptr, 0, kResources, std::size(kResources)};
// Only its address is used, as a module handle that no other object can share.
int g_moduleAnchor = 0;

int CompareSize(LPARAM a, LPARAM b, LPARAM ascending) {
  // The item data are Row pointers set in OnInitDialog. Ascending, alpha (30) against beta (10)
  // gives 20, so beta goes first; the sizes are small enough for the subtraction not to overflow.
  const int d = reinterpret_cast<const Row*>(a)->size - reinterpret_cast<const Row*>(b)->size;
  return ascending ? d : -d;
}
}  // namespace

// The resource handle stays switched after the call; nothing here puts the former one back.
void UseTestResources() {
  auto module = reinterpret_cast<HINSTANCE>(&g_moduleAnchor);
  nf::RegisterModuleResources(module, &kTable);
  AfxSetResourceHandle(module);
}

// Keeps the driver it replaces, so nested users work as long as they are destroyed in reverse
// order.
ScriptedUser::ScriptedUser() : previous_(nf::SetUiDriver(this)) {}
ScriptedUser::~ScriptedUser() { nf::SetUiDriver(previous_); }

bool ScriptedUser::NextAction(const nf::UiWait& wait) {
  // Recorded even when no step is left, so waits also shows the times nobody acted.
  waits.push_back(wait);
  if (steps.empty()) return false;
  auto step = std::move(steps.front());
  // The step is taken off the queue before it runs: if it opens another window that waits, the
  // nested call gets the next step and not the same one.
  steps.pop_front();
  step(wait);
  return true;
}

UINT ScriptedUser::ChooseMenuCommand(const nf::UiWait& wait) {
  waits.push_back(wait);
  // 0 stands for no command chosen.
  if (menuCommands.empty()) return 0;
  const UINT command = menuCommands.front();
  menuCommands.pop_front();
  return command;
}

// The header belongs to the list view and has control id 0, hence the 0 for HDN_ITEMCLICKW.
BEGIN_MESSAGE_MAP(CTestDialog, CDialog)
  ON_NOTIFY(NM_DBLCLK, kListId, &CTestDialog::OnListDblClick)
  ON_NOTIFY(HDN_ITEMCLICKW, 0, &CTestDialog::OnHeaderClick)
  ON_NOTIFY(NM_CLICK, kTreeId, &CTestDialog::OnTreeClick)
  ON_CBN_SELCHANGE(kComboId, &CTestDialog::OnComboChange)
  ON_BN_CLICKED(IDOK, &CTestDialog::OnOkClicked)
END_MESSAGE_MAP()

void CTestDialog::DoDataExchange(CDataExchange* exchange) {
  DDX_Control(exchange, kListId, m_list);
  DDX_Control(exchange, kComboId, m_combo);
  DDX_Control(exchange, kEditId, m_edit);
  DDX_Control(exchange, kTreeId, m_tree);
}

BOOL CTestDialog::OnInitDialog() {
  // Must come first: the base class runs DoDataExchange, which attaches the control members to
  // their windows. Before that there is nothing to insert into.
  CDialog::OnInitDialog();
  m_list.InsertColumn(0, u"Name", LVCFMT_LEFT, 100);
  m_list.InsertColumn(1, u"Size", LVCFMT_LEFT, 60);
  for (int i = 0; i < 3; ++i) {
    const int row = m_list.InsertItem(i, rows[i].name, i);
    m_list.SetItemText(row, 1, nf::Utf8ToUtf16(std::to_string(rows[i].size)).c_str());
    // The pointer stays valid because rows is a member of the dialog and lives longer than its
    // window.
    m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(&rows[i]));
  }
  HTREEITEM root = m_tree.InsertItem(u"root", 0, 0);
  m_tree.InsertItem(u"child a", 0, 0, root);
  HTREEITEM b = m_tree.InsertItem(u"child b", 0, 0, root);
  m_tree.SetItemData(b, 42);
  m_tree.Expand(root, TVE_EXPAND);
  m_combo.AddString(u"All files");
  const int pdf = m_combo.AddString(u"PDF");
  m_combo.SetItemData(pdf, 10);
  // Setting the selection from code sends no CBN_SELCHANGE, so events is still empty when the
  // script starts.
  m_combo.SetCurSel(0);
  return TRUE;
}

BOOL CTestDialog::PreTranslateMessage(MSG* msg) {
  // Enter would otherwise press the default button and end the dialog; returning TRUE consumes the
  // key while the list has the focus.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && msg->hwnd == m_list.m_hWnd) {
    events.push_back("enter in list");
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

void CTestDialog::OnCancel() {
  events.push_back("cancel");
  // With ignoreCancel set the attempt is logged but the dialog stays open, so the script needs
  // another way to end it.
  if (!ignoreCancel) CDialog::OnCancel();
}

void CTestDialog::OnListDblClick(NMHDR* header, LRESULT* result) {
  auto* activate = reinterpret_cast<NMITEMACTIVATE*>(header);
  events.push_back("double click row " + std::to_string(activate->iItem));
  *result = 0;
}

void CTestDialog::OnHeaderClick(NMHDR* header, LRESULT*) {
  auto* click = reinterpret_cast<NMHEADERW*>(header);
  // Only a left click (button 0) on the Size column (index 1) sorts.
  if (click->iButton != 0 || click->iItem != 1) return;
  // Starts out false, so the first click sorts ascending: beta 10, gamma 20, alpha 30.
  m_ascending = !m_ascending;
  HDITEM item{};
  item.mask = HDI_FORMAT;
  m_list.GetHeaderCtrl()->GetItem(1, &item);
  // Both arrows are cleared before one is set; the remaining format bits, such as the alignment,
  // are kept from the item just read.
  item.fmt = (item.fmt & ~(HDF_SORTUP | HDF_SORTDOWN)) | (m_ascending ? HDF_SORTUP : HDF_SORTDOWN);
  m_list.GetHeaderCtrl()->SetItem(1, &item);
  m_list.SortItems(CompareSize, m_ascending);
}

void CTestDialog::OnTreeClick(NMHDR*, LRESULT* result) {
  CPoint point;
  // NM_CLICK carries no position, so the cursor's is used, turned into client coordinates for the
  // hit test.
  GetCursorPos(&point);
  m_tree.ScreenToClient(&point);
  HTREEITEM hit = m_tree.HitTest(point);
  events.push_back("tree click on " + (hit ? nf::Utf16ToUtf8(m_tree.GetItemText(hit)) : std::string("nothing")) +
                   " selected " + nf::Utf16ToUtf8(m_tree.GetItemText(m_tree.GetSelectedItem())));
  *result = 0;
}

void CTestDialog::OnComboChange() {
  const int index = m_combo.GetCurSel();
  events.push_back("combo " + std::to_string(index) + " data " + std::to_string(m_combo.GetItemData(index)));
}

void CTestDialog::OnOkClicked() {
  std::u16string name;
  m_edit.GetWindowText(name);
  events.push_back("ok with " + nf::Utf16ToUtf8(name));
  // Ends the dialog directly instead of through CDialog::OnOK; IDOK becomes the result of DoModal.
  EndDialog(IDOK);
}

}  // namespace test
