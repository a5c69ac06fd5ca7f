// Family 21: localisation registrations of modules.
#include <algorithm>

#include "host/reference_host.h"
#include "host/services/services.h"
#include "platform/kernel/resources.h"
#include "platform/win32/dialog.h"
#include "platform/win32/menu.h"
#include "sdk/services/lang.h"

namespace nf::host {
namespace {
// Registers modules for localisation, loads their strings and puts the host's texts into their
// dialogs and menus. RegisterModule comes first, since LoadString and TranslateMenu need a handle
// that resolves to a registration; TranslateDialog records its handle without looking it up. The
// host's texts are keyed by resource id alone, so an entry applies to whichever module asks for
// that id.
ReferenceHost& Host() { return ReferenceHost::Current(); }

HostLang RegisterModule(HINSTANCE module) { return module ? Host().registrations().NewLang(module) : nullptr; }
void UnregisterModule(HostLang handle) { Host().registrations().DestroyLang(handle); }
// The language is only stored in the registration: LoadString does not consult it, and
// GetUiLanguage answers from the host's options.
void SetLanguage(HostLang handle, int32_t language) {
  if (HostLangRec* rec = Host().registrations().Lang(handle)) rec->language = language;
}
int32_t GetUiLanguage() { return Host().options().uiLanguage; }

// The string from the module's own table (found through its instance handle), in bytes without a
// terminator; with a buffer, at most bufferBytes of it are copied.
int32_t LoadString(HostLang handle, int32_t id, char16_t* buffer, int32_t bufferBytes) {
  HostLangRec* rec = Host().registrations().Lang(handle);
  if (!rec) return 0;
  std::u16string text;
  auto overridden = Host().stringOverrides().find(id);
  if (overridden != Host().stringOverrides().end()) {
    text = overridden->second;
  } else if (const char16_t* own = nf::FindModuleString(rec->module, static_cast<UINT>(id))) {
    text = own;
  } else {
    return 0;
  }
  // Sizes count bytes: 5 characters give 10. With a buffer of 7 bytes, 7 / 2 copies 3 characters
  // and the result is 6, so no character is split.
  int32_t size = static_cast<int32_t>(text.size() * sizeof(char16_t));
  if (!buffer) return size;
  int32_t copied = std::min(size, bufferBytes) / static_cast<int32_t>(sizeof(char16_t));
  // A negative bufferBytes would otherwise put the end of the copy before its start.
  if (copied < 0) copied = 0;
  std::copy(text.begin(), text.begin() + copied, buffer);
  return copied * static_cast<int32_t>(sizeof(char16_t));
}
// The host records the request and applies the texts it has for the template's controls.
void TranslateDialog(HostLang handle, HWND dialog, int32_t templateId) {
  Host().registrations().RecordTranslatedDialog(DialogLocalisation{handle, dialog, templateId});
  auto& translations = Host().dialogTranslations();
  auto texts = translations.find(templateId);
  if (texts == translations.end()) return;
  for (const auto& [controlId, text] : texts->second) {
    // Control id 0 stands for the dialog itself, whose text is its title.
    SetWindowTextW(controlId ? GetDlgItem(dialog, controlId) : dialog, text.c_str());
  }
}
// The texts the host has for the menu's commands replace the module's own; the flags stay.
void TranslateMenu(HostLang handle, HMENU menu, int32_t menuId) {
  if (!Host().registrations().Lang(handle) || !IsMenu(menu)) return;
  // Counted before the lookup, so a request for a menu without texts counts too.
  ++Host().registrations().menuTranslations;
  auto texts = Host().menuTranslations().find(menuId);
  if (texts == Host().menuTranslations().end()) return;
  // A list of menus still to visit takes the place of recursion and reaches submenus at any depth.
  std::vector<HMENU> menus{menu};
  while (!menus.empty()) {
    HMENU m = menus.back();
    menus.pop_back();
    for (int i = 0; i < GetMenuItemCount(m); ++i) {
      if (HMENU popup = GetSubMenu(m, i)) {
        menus.push_back(popup);
        // An item that opens a submenu keeps its caption; the commands inside are looked up when
        // that submenu's turn comes.
        continue;
      }
      const UINT id = GetMenuItemID(m, i);
      auto text = texts->second.find(id);
      if (text == texts->second.end()) continue;
      // ModifyMenuW sets the item's state from the flags it is given, so the present ones are read
      // and passed back; otherwise a checked command would lose its mark.
      const UINT flags = GetMenuState(m, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
      ModifyMenuW(m, id, MF_BYCOMMAND | MF_STRING | flags, id, text->second.c_str());
    }
  }
}
}  // namespace

void ProvideLangServices(ServiceRegistry& registry) {
  registry.Provide<HostLangRegisterModule>(&RegisterModule);
  registry.Provide<HostLangUnregisterModule>(&UnregisterModule);
  registry.Provide<HostLangSetLanguage>(&SetLanguage);
  registry.Provide<HostLangGetUiLanguage>(&GetUiLanguage);
  registry.Provide<HostLangLoadString>(&LoadString);
  registry.Provide<HostLangTranslateDialog>(&TranslateDialog);
  registry.Provide<HostLangTranslateMenu>(&TranslateMenu);
}

}  // namespace nf::host
