// Message maps: tables of (message, notification code, control id range) → handler, chained to the
// base class's table. Written as in the class library:
//   class CMyDialog : public CDialog { ... DECLARE_MESSAGE_MAP() };
//   BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//     ON_NOTIFY(NM_DBLCLK, 3009, &CMyDialog::OnListItemDblClick)
//     ON_BN_CLICKED(IDOK, &CMyDialog::OnOkClicked)
//     ON_WM_SIZE()
//   END_MESSAGE_MAP()
#pragma once

#include "platform/classlib/geometry.h"
#include "platform/classlib/object.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/controls.h"
#include "platform/win32/messages.h"

// Only pointers to these classes appear before their definitions. The macros need the full CWnd
// and CDC where they are expanded.
class CCmdTarget;
class CWnd;
class CDC;

// Runs the handler; false when the entry does not take the message after all.
using AFX_MSG_THUNK = bool (*)(CCmdTarget* target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// One row of a table. The macros fill the fields by position, so changing their order means
// changing every macro that writes a row.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nLastMessage;  // messages nMessage..nLastMessage (0: just nMessage)
  UINT nCode;         // WM_COMMAND and WM_NOTIFY: the notification code
  UINT nID;           // WM_COMMAND and WM_NOTIFY: the control id range
  // The upper bound is inclusive. The macros here store the same id in both fields, which gives a
  // range of one control.
  UINT nLastID;
  AFX_MSG_THUNK thunk;
};

// One class's table and its link to the base class, forming a chain that dispatch walks from
// derived to base.
struct AFX_MSGMAP {
  // A function rather than a pointer to the table, so each static table is built on first use and
  // does not depend on initialization order. Null ends the chain.
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  // Has no stored length; it ends at the entry whose thunk is null.
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define afx_msg

// Declares two functions: the static one lets a derived class name this class's table as its base,
// and the virtual one finds the table of the object's actual class. Members written after the
// macro are protected.
#define DECLARE_MESSAGE_MAP()                    \
 protected:                                      \
  static const AFX_MSGMAP* GetThisMessageMap();  \
  const AFX_MSGMAP* GetMessageMap() const override;

// Leaves a function body and an array open, so only entry macros may follow until END_MESSAGE_MAP
// closes them. ThisClass is the name the entries use for their casts. Since the entries' lambdas
// sit inside a member function, they can call protected and private handlers.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                       \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                  \
    using ThisClass = theClass;                                                      \
    using TheBaseClass = baseClass;                                                  \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the null-thunk row that stops the search, then links the table to TheBaseClass. Without
// that row dispatch would run past the end of the array.
#define END_MESSAGE_MAP()                                                                   \
  {0, 0, 0, 0, 0, nullptr}                                                                  \
  }                                                                                         \
  ;                                                                                         \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                       \
  }

// Builds a row for one message. The lambda captures nothing, which lets it convert to a plain
// function pointer. The downcast holds because a table is reached only from objects whose class
// chain includes ThisClass. The body must set *r, and commas in it must be inside parentheses, or
// the preprocessor would split the argument.
#define NF_MSG_ENTRY(message, body)                                                              \
  {message, 0, 0, 0, 0, [](CCmdTarget* t, UINT msg, WPARAM w, LPARAM l, LRESULT* r) -> bool {  \
     auto* self = static_cast<ThisClass*>(t);                                                    \
     (void)msg;                                                                                  \
     (void)w;                                                                                    \
     (void)l;                                                                                    \
     body;                                                                                       \
     return true;                                                                                \
   }},

// The handler's own result is passed back; for WM_CREATE, -1 stops the window from being created.
#define ON_WM_CREATE() NF_MSG_ENTRY(WM_CREATE, *r = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(l)))
// Here the result is a yes or no: FALSE ends the creation of the window.
#define ON_WM_NCCREATE() NF_MSG_ENTRY(WM_NCCREATE, *r = self->OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(l)))
// Handlers without a return value answer 0, the usual reply for a processed message.
#define ON_WM_DESTROY() NF_MSG_ENTRY(WM_DESTROY, self->OnDestroy(); *r = 0)
#define ON_WM_CLOSE() NF_MSG_ENTRY(WM_CLOSE, self->OnClose(); *r = 0)
#define ON_WM_PAINT() NF_MSG_ENTRY(WM_PAINT, self->OnPaint(); *r = 0)
// The new client size is packed into lParam, width in the low word and height in the high word:
// 0x01E00280 means 640 by 480.
#define ON_WM_SIZE() \
  NF_MSG_ENTRY(WM_SIZE, self->OnSize(static_cast<UINT>(w), LOWORD(static_cast<DWORD_PTR>(l)), HIWORD(static_cast<DWORD_PTR>(l))); *r = 0)
// The coordinates must be read as signed, since screens left of or above the primary one have
// negative positions. An x of -10 would read as 65526 through LOWORD.
#define ON_WM_NCHITTEST() NF_MSG_ENTRY(WM_NCHITTEST, *r = self->OnNcHitTest(CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l))))
// The window that was clicked arrives in wParam and is passed as a borrowed wrapper. A menu opened
// from the keyboard reports the position (-1, -1).
#define ON_WM_CONTEXTMENU() \
  NF_MSG_ENTRY(WM_CONTEXTMENU, self->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(w)), CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l))); *r = 0)
// Answers TRUE to say the item was drawn. The first argument is the control's id.
#define ON_WM_DRAWITEM() \
  NF_MSG_ENTRY(WM_DRAWITEM, self->OnDrawItem(static_cast<int>(w), reinterpret_cast<LPDRAWITEMSTRUCT>(l)); *r = TRUE)
// The handler returns its sizes by writing into the structure behind lParam, which belongs to the
// sender.
#define ON_WM_MEASUREITEM() \
  NF_MSG_ENTRY(WM_MEASUREITEM, self->OnMeasureItem(static_cast<int>(w), reinterpret_cast<LPMEASUREITEMSTRUCT>(l)); *r = TRUE)
// The argument is the window losing the focus, and may be null.
#define ON_WM_SETFOCUS() NF_MSG_ENTRY(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(w))); *r = 0)
// Every WM_CTLCOLOR* message, with its kind (CTLCOLOR_*).
#define ON_WM_CTLCOLOR()                                                                                  \
  {WM_CTLCOLORMSGBOX, WM_CTLCOLORSTATIC, 0, 0, 0,                                                         \
   [](CCmdTarget* t, UINT msg, WPARAM w, LPARAM l, LRESULT* r) -> bool {                                  \
     *r = reinterpret_cast<LRESULT>(static_cast<ThisClass*>(t)->OnCtlColor(                               \
         CDC::FromHandle(reinterpret_cast<HDC>(w)), CWnd::FromHandle(reinterpret_cast<HWND>(l)), msg - WM_CTLCOLORMSGBOX)); \
     return true;                                                                                         \
   }},

// A message with a handler LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) NF_MSG_ENTRY(message, *r = (self->*(memberFxn))(w, l))

// Matches one notification code from one control and calls a handler without arguments. The member
// pointer is pasted into a lambda without captures, so it must be a constant such as
// &CMyDialog::OnOkClicked, not a local variable.
#define ON_CONTROL(code, id, memberFxn)                                           \
  {WM_COMMAND, 0, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), \
   [](CCmdTarget* t, UINT, WPARAM, LPARAM, LRESULT* r) -> bool {                  \
     (static_cast<ThisClass*>(t)->*(memberFxn))();                                \
     *r = 0;                                                                      \
     return true;                                                                 \
   }},
// Menu commands arrive with code 0. BN_CLICKED is also 0, so this entry takes a button's click as
// well when the id is the same.
#define ON_COMMAND(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// The code separates this event from others sent by the same combo box, which find no match in
// this row.
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)

// A notification with a handler void fn(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, memberFxn)                                                            \
  {WM_NOTIFY, 0, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),           \
   [](CCmdTarget* t, UINT, WPARAM, LPARAM l, LRESULT* r) -> bool {                                \
     *r = 0;                                                                                      \
     (static_cast<ThisClass*>(t)->*(memberFxn))(reinterpret_cast<NMHDR*>(l), r);                  \
     return true;                                                                                 \
   }},

// Root of the message map chain. Classes that handle messages derive from it, and their tables
// lead back to its empty one.
class CCmdTarget : public CObject {
 public:
  // Looks the message up in this object's map and its bases'; true when a handler took it.
  bool DispatchThroughMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 protected:
  // Static so that a derived table can point to it without an object.
  static const AFX_MSGMAP* GetThisMessageMap();
  // Virtual so that a dispatch started through a base pointer still begins with the most derived
  // table.
  virtual const AFX_MSGMAP* GetMessageMap() const;

 public:
  // The map query of the library, for tests that read a class's map.
  const AFX_MSGMAP* QueryMessageMap() const { return GetMessageMap(); }
};
