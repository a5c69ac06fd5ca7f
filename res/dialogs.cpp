#include "res/dialogs.h"

#include <iterator>

#include "platform/win32/commctrl.h"
#include "platform/win32/controls.h"
#include "platform/win32/dialog.h"
#include "platform/win32/winuser.h"

namespace {

constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;

const nf::DialogItemTemplate kBrowseItems[] = {
    {.id = kBrowseAccountTreeId, .className = WC_TREEVIEWW,
     .style = kTab | WS_BORDER | WS_HSCROLL | TVS_HASBUTTONS | TVS_HASLINES, .x = 7, .y = 37, .cx = 126, .cy = 198},
    {.id = kBrowseFileListId, .className = WC_LISTVIEWW,
     .style = kTab | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_ALIGNLEFT, .x = 133, .y = 37, .cx = 340, .cy = 198},
    {.id = kBrowseHeaderBarId, .className = WC_STATICW, .text = u"http://", .style = WS_VISIBLE, .x = 20, .y = 14,
     .cx = 459, .cy = 19},
    {.id = kBrowseFileNameLabelId, .className = WC_STATICW, .text = u"File Name:", .style = 0, .x = 13, .y = 245,
     .cx = 32, .cy = 8},
    {.id = kBrowseFileNameEditId, .className = WC_EDITW, .style = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, .x = 48,
     .y = 244, .cx = 425, .cy = 12},
    {.id = kBrowseFileTypeLabelId, .className = WC_STATICW, .text = u"File Type:", .style = WS_VISIBLE, .x = 13,
     .y = 266, .cx = 31, .cy = 8},
    {.id = kBrowseFileTypeComboId, .className = WC_COMBOBOXW, .style = WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST,
     .exStyle = WS_EX_TRANSPARENT, .x = 48, .y = 264, .cx = 153, .cy = 30},
    {.id = IDOK, .className = WC_BUTTONW, .text = u"Open", .style = kTab | BS_DEFPUSHBUTTON, .x = 368, .y = 263,
     .cx = 50, .cy = 14},
    {.id = IDCANCEL, .className = WC_BUTTONW, .text = u"Cancel", .style = WS_VISIBLE, .x = 423, .y = 263, .cx = 50,
     .cy = 14},
};

const nf::DialogTemplate kBrowseDialog = {.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                          .cx = 479, .cy = 284, .caption = u"Open", .pointSize = 9,
                                          .faceName = u"Segoe UI", .items = kBrowseItems,
                                          .itemCount = std::size(kBrowseItems)};

}  // namespace

const nf::BinaryResource kDialogResources[] = {{RT_DIALOG, kBrowseDialogId, &kBrowseDialog, sizeof kBrowseDialog}};
const size_t kDialogResourceCount = std::size(kDialogResources);
