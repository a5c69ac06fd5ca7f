/*
 * Decides whether the active document may be converted through a chain of host queries in which
 * the first refusal ends the check. Kind, permission and PDF restriction come first, then the
 * security handler: by its name and, when that name is not refused, by the /Filter entry of the
 * encryption dictionary. The host is asked anew on each call and no state is kept.
 */
#include "ui/entries/export_policy.h"

#include <array>
#include <cstring>
#include <string_view>

#include "core/host/host_call.h"
#include "core/host/host_strings.h"

namespace {
constexpr int32_t kKindNotConvertible = 1;
constexpr int32_t kPermissionExtract = 16;
// Handlers whose documents never leave the host unprotected; compared exactly.
constexpr std::array<std::u16string_view, 3> kRefusedHandlers = {u"RMS Encryption", u"Lattiform DRM Encryption",
                                                                 u"Fasoo DRM Protection"};
constexpr std::string_view kPublicKeyFilter = "Adobe.PubSec";

bool IsRefusedHandler(const std::u16string& name) {
  for (std::u16string_view refused : kRefusedHandlers) {
    if (name == refused) return true;
  }
  return false;
}

// The /Filter of the trailer's /Encrypt dictionary names the public-key handler.
bool EncryptedForPublicKeys(HostDocument document) {
  HostPdfFile file = CallHost<HostDocGetPdfFile>(document);
  // A missing link on the way to the dictionary means that no public-key handler was found, not
  // that export is refused.
  if (!file) return false;
  HostPdfDict trailer = CallHost<HostPdfFileGetTrailer>(file);
  if (!trailer) return false;
  HostPdfDict encrypt = CallHost<HostPdfDictGetDict>(trailer, "Encrypt");
  if (!encrypt) return false;
  ScopedByteString filter;
  CallHost<HostPdfDictGetName>(encrypt, "Filter", filter.get());
  if (CallHost<HostByteStringIsEmpty>(filter.get()) != 0) return false;
  // The bytes themselves, so a name with a NUL after the handler's name is not taken for it.
  const int32_t length = CallHost<HostByteStringGetLength>(filter.get());
  const char* chars = CallHost<HostByteStringGetChars>(filter.get());
  // The length must be exactly 12, the size of Adobe.PubSec, which also keeps memcmp within both
  // texts.
  return chars && length == static_cast<int32_t>(kPublicKeyFilter.size()) &&
         std::memcmp(chars, kPublicKeyFilter.data(), kPublicKeyFilter.size()) == 0;
}
}  // namespace

bool IsExportAllowed() {
  HostDocument document = CallHost<HostAppGetActiveDoc>();
  if (!document) return false;
  if (CallHost<HostDocGetKind>(document) == kKindNotConvertible) return false;
  if (CallHost<HostDocHasPermission>(document, kPermissionExtract) == 0) return false;
  HostPdfDocument pdf = CallHost<HostDocGetPdfDocument>(document);
  if (!pdf || CallHost<HostPdfDocumentIsRestricted>(pdf) != 0) return false;

  std::u16string handlerName;
  {
    ScopedWideString name;
    CallHost<HostDocGetSecurityHandlerName>(document, name.get());
    // An empty name leaves no handler to judge, so export is allowed without a look at the
    // /Encrypt dictionary.
    if (CallHost<HostWideStringIsEmpty>(name.get()) != 0) return true;
    handlerName = name.Text();
  }
  if (IsRefusedHandler(handlerName)) return false;
  return !EncryptedForPublicKeys(document);
}
