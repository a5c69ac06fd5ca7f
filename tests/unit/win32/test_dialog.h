// A small dialog of the test's own module, and a scripted user for it.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/classlib/afxwin.h"
#include "platform/win32/ui_driver.h"

namespace test {

constexpr int kTestDialogId = 500;
constexpr int kListId = 3009;
constexpr int kTreeId = 1003;
constexpr int kComboId = 3012;
constexpr int kEditId = 3014;

// Registers the test's resources under a module handle of its own and makes it the library's.
void UseTestResources();

// One scripted step per time a window waits; a menu takes the next command.
class ScriptedUser : public nf::UiDriverHook {
 public:
  ScriptedUser();
  ~ScriptedUser() override;
  std::deque<std::function<void(const nf::UiWait&)>> steps;
  std::deque<UINT> menuCommands;
  std::vector<nf::UiWait> waits;
  bool NextAction(const nf::UiWait& wait) override;
  UINT ChooseMenuCommand(const nf::UiWait& wait) override;

 private:
  nf::UiDriverHook* previous_;
};

// Rows carry item data: the size used by the comparator.
struct Row {
  const char16_t* name;
  int size;
};

class CTestDialog : public CDialog {
 public:
  CTestDialog() : CDialog(kTestDialogId) {}
  std::vector<std::string> events;
  bool ignoreCancel = false;
  Row rows[3] = {{u"alpha", 30}, {u"beta", 10}, {u"gamma", 20}};
  CListCtrl m_list;
  CTreeCtrl m_tree;
  CComboBox m_combo;
  CEdit m_edit;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnCancel() override;
  afx_msg void OnListDblClick(NMHDR* header, LRESULT* result);
  afx_msg void OnHeaderClick(NMHDR* header, LRESULT* result);
  afx_msg void OnTreeClick(NMHDR* header, LRESULT* result);
  afx_msg void OnComboChange();
  afx_msg void OnOkClicked();
  bool m_ascending = false;
  DECLARE_MESSAGE_MAP()
};

}  // namespace test
