/*
 * Loads localised strings through a handle registered on first use, and builds the message boxes
 * on top of them. An error message goes from string id to localised format, to formatted text, to
 * a box captioned with the host's name. Callers need no set-up step, because the first string
 * lookup registers the module.
 */
#include "core/host/ui_helpers.h"

#include <vector>

#include "core/host/host_call.h"
#include "core/host/host_strings.h"
#include "core/host/text_helpers.h"
#include "core/lifecycle/first_use.h"
#include "core/lifecycle/resource_module.h"

namespace {
struct StringLocalization {
  StringLocalization() {
    handle = CallHost<HostLangRegisterModule>(ModuleInstanceHandle());
    int32_t language = CallHost<HostLangGetUiLanguage>();
    CallHost<HostLangSetLanguage>(handle, language);
  }
  ~StringLocalization() {
    if (handle) CallHost<HostLangUnregisterModule>(handle);
    handle = nullptr;
  }
  HostLang handle = nullptr;
};
// A registration of its own, apart from theApp.m_localizationHandle: this one is released with the
// first-use objects, the other by the unload callback.
nf::FirstUse<StringLocalization> g_stringLocalization(u"string localisation handle");
}  // namespace

HostLang GetLocalizationHandle() { return g_stringLocalization.Get().handle; }

int LoadHostString(HostLang handle, UINT id, char16_t* buffer, int bufferBytes) {
  return CallHost<HostLangLoadString>(handle, static_cast<int32_t>(id), buffer, bufferBytes);
}

std::u16string& LoadLocalizedString(HostLang handle, std::u16string& out, UINT id) {
  // The string is loaded in two passes: with no buffer the call gives the size needed, and the
  // second call fills a buffer of that size.
  int size = LoadHostString(handle, id, nullptr, 0);
  if (size <= 0) {
    out.clear();
    return out;
  }
  // The size is in bytes and the buffer in 16-bit units: 10 bytes give 10 / 2 + 1 = 6 units. The
  // extra zeroed unit guarantees the terminator that assign looks for.
  std::vector<char16_t> buffer(static_cast<size_t>(size) / 2 + 1, u'\0');
  LoadHostString(handle, id, buffer.data(), size);
  out.assign(buffer.data());  // up to the first terminator
  return out;
}

std::u16string LocalizedString(UINT id) {
  std::u16string text;
  return LoadLocalizedString(GetLocalizationHandle(), text, id);
}

int ShowMessageBox(const std::u16string& text, UINT style, HWND parent) {
  std::u16string caption = GetHostAppName();
  if (!parent) parent = CallHost<HostAppGetMainWindow>();
  return CallHost<HostUiMessageBox>(text.c_str(), style, caption.c_str(), 0, parent);
}

void ShowFormattedError(UINT id, int number, HWND parent) {
  std::u16string format = LocalizedString(id);
  ScopedWideString message;
  // The localised format must hold one integer placeholder, as the number is the sole argument
  // passed.
  CallHost<HostWideStringFormat>(message.get(), format.c_str(), number);
  ShowMessageBox(message.Text(), MB_ICONERROR, parent);
}

void EndBusyCursor() { CallHost<HostUiSetCursor>(CallHost<HostUiGetCursor>(kHostCursorNormal)); }
