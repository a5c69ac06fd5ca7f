/*
 * Defines two dialog layouts and a menu as constant data and lists them in kDialogResources by
 * type and id. ModuleResourceTable copies those entries into the module's table, but the entries
 * only point at the templates here, which therefore need static storage. Positions and sizes are
 * in dialog units, which scale with the dialog's font.
 */
#include "res/dialogs.h"

#include <iterator>

#include "platform/win32/commctrl.h"
#include "platform/win32/controls.h"
#include "platform/win32/dialog.h"
#include "platform/win32/menu.h"
#include "platform/win32/winuser.h"

namespace {

constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;

// The order of the items is also the tab order. The file name label and edit box lack WS_VISIBLE
// and so start hidden. The columns are meant to meet: the tree ends at 7 + 126 = 133, where the
// list begins, and the list ends at 133 + 340 = 473, as does the Cancel button at 423 + 50.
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

// DS_SETFONT is what makes the point size and face name take effect; changing either rescales the
// whole layout.
const nf::DialogTemplate kBrowseDialog = {.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                          .cx = 479, .cy = 284, .caption = u"Open", .pointSize = 9,
                                          .faceName = u"Segoe UI", .items = kBrowseItems,
                                          .itemCount = std::size(kBrowseItems)};

constexpr DWORD kLabel = WS_VISIBLE | WS_CHILD | WS_GROUP | SS_LEFT;
// Rows may differ in height, so the parent is asked to measure and draw each one. LBS_HASSTRINGS
// keeps the text in the list although it is owner-drawn, and LBS_NOINTEGRALHEIGHT stops Windows
// from trimming the box to whole rows.
constexpr DWORD kFolderList = WS_VISIBLE | WS_CHILD | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWVARIABLE |
                              LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;

// Stacked from the top: the recent list ends at 113 + 126 = 239 and the button at 253 + 57 = 310,
// within the page's height of 326. Making a list taller means moving what lies below it.
const nf::DialogItemTemplate kSiteEntryItems[] = {
    {.id = kSiteTitleLabelId, .className = WC_STATICW, .text = u"Google Drive", .style = kLabel, .x = 12, .y = 3,
     .cx = 337, .cy = 16},
    {.id = kSiteAccountLabelId, .className = WC_STATICW, .text = u"Site", .style = kLabel, .x = 12, .y = 25, .cx = 337,
     .cy = 20},
    {.id = kSiteCurrentFolderLabelId, .className = WC_STATICW, .text = u"Current Folder", .style = kLabel, .x = 12,
     .y = 45, .cx = 124, .cy = 10},
    {.id = kSiteCurrentFolderListId, .className = WC_LISTBOXW, .style = kFolderList, .x = 12, .y = 58, .cx = 323,
     .cy = 30},
    {.id = kSiteRecentLabelId, .className = WC_STATICW, .text = u"Recent Folders", .style = kLabel, .x = 12, .y = 100,
     .cx = 117, .cy = 11},
    {.id = kSiteRecentListId, .className = WC_LISTBOXW, .style = kFolderList, .x = 12, .y = 113, .cx = 323,
     .cy = 126},
    {.id = kSiteBrowseButtonId, .className = WC_BUTTONW, .text = u"Browse",
     .style = WS_VISIBLE | WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, .x = 12, .y = 253, .cx = 57, .cy = 57},
};

// WS_CHILD without a caption: the page is embedded in a parent window rather than shown as a
// dialog of its own.
const nf::DialogTemplate kSiteEntryPage = {.style = WS_CHILD | WS_SYSMENU | DS_SETFONT, .cx = 357, .cy = 326,
                                           .pointSize = 9, .faceName = u"Segoe UI", .items = kSiteEntryItems,
                                           .itemCount = std::size(kSiteEntryItems)};

// Commands are told apart by id, so the order here affects only the display.
const nf::MenuItemTemplate kSiteFolderCommands[] = {{kSiteMenuOpen, u"Open"},
                                                    {kSiteMenuUnpin, u"Unpin from list"},
                                                    {kSiteMenuPin, u"Pin to list"},
                                                    {kSiteMenuRemove, u"Remove from list"}};
// The bar holds a single popup, so the commands are found in its submenu 0.
const nf::MenuItemTemplate kSiteMenuBar[] = {nf::MenuPopup(u"Folder", kSiteFolderCommands)};
const nf::MenuTemplate kSiteMenu = nf::MakeMenuTemplate(kSiteMenuBar);

}  // namespace

// The size is that of the template structure alone; the items it points to are not included.
const nf::BinaryResource kDialogResources[] = {
    {RT_DIALOG, kBrowseDialogId, &kBrowseDialog, sizeof kBrowseDialog},
    {RT_DIALOG, kSiteEntryPageId, &kSiteEntryPage, sizeof kSiteEntryPage},
    {RT_MENU, kSiteEntryMenuId, &kSiteMenu, sizeof kSiteMenu},
};
// The header declares the array without a bound, so other sources need this count to find its end.
const size_t kDialogResourceCount = std::size(kDialogResources);
