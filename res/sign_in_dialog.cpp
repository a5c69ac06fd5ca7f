/*
 * Builds the sign-in wait dialog as constant data and exposes it as a one-entry resource table.
 * The table entry points to the template, which in turn points to the control array, so all three
 * need static storage.
 */
#include "res/sign_in_dialog.h"

#include <iterator>

#include "platform/win32/controls.h"
#include "platform/win32/dialog.h"
#include "platform/win32/winuser.h"

namespace {

// Positions are relative to the 337 by 108 dialog: Cancel ends at 271 + 50 = 321, leaving 16 units
// on its right.
const nf::DialogItemTemplate kSignInItems[] = {
    {.id = kSignInTitleId, .className = WC_STATICW, .text = u"Waiting...", .style = WS_VISIBLE, .x = 21, .y = 11,
     .cx = 298, .cy = 18},
    {.id = kSignInTextId, .className = WC_STATICW,
     .text = u"We have opened a new browser tab for you to sign in.\nAfter you finish authentication in the browser, "
             u"you will automatically continue within the app.",
     .style = WS_VISIBLE, .x = 47, .y = 36, .cx = 271, .cy = 33},
    {.id = kSignInIconId, .className = WC_STATICW, .text = u"", .style = WS_VISIBLE | SS_ICON, .x = 21, .y = 36,
     .cx = 20, .cy = 20},
    {.id = kSignInCancelId, .className = WC_BUTTONW, .text = u"Cancel", .style = WS_VISIBLE | WS_TABSTOP, .x = 271,
     .y = 79, .cx = 50, .cy = 14},
};

// Popup, caption, system menu, modal frame, set font, fixed system font (0x80C800C8).
const nf::DialogTemplate kSignInDialog = {
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS, .cx = 337, .cy = 108,
    .caption = u"Sign in", .pointSize = 8, .faceName = u"MS Shell Dlg", .items = kSignInItems,
    .itemCount = std::size(kSignInItems)};

// Repeats the flags instead of reading the template's style, so a style change must be made in
// both places.
static_assert((WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS) == 0x80C800C8u);

}  // namespace

// The size covers the template struct alone, not the items and strings it points to.
const nf::BinaryResource kSignInDialogResources[] = {
    {RT_DIALOG, kSignInDialogId, &kSignInDialog, sizeof kSignInDialog}};
// Other files see the array without a bound, so its length has to be computed here.
const size_t kSignInDialogResourceCount = std::size(kSignInDialogResources);
