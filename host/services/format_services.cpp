// Family 149: file formats the host opens.
#include <string>
#include <string_view>

#include "host/reference_host.h"
#include "host/services/services.h"
#include "platform/base/utf.h"
#include "sdk/services/format.h"

namespace nf::host {

namespace {
// Asked for every listed item, so the name is only looked at, not copied.
int32_t FileTypeOf(std::u16string_view fileName) {
  size_t dot = fileName.rfind(u'.');
  if (dot == std::u16string_view::npos) return 0;
  std::u16string_view extension = fileName.substr(dot);
  const std::pair<const char16_t*, int32_t> known[] = {
      {u".pdf", 1}, {u".txt", 2}, {u".docx", 3}, {u".doc", 3}, {u".xlsx", 4}, {u".pptx", 5}, {u".png", 6}, {u".jpg", 6},
  };
  for (auto [ext, code] : known) {
    if (EqualsIgnoreCase(extension, ext)) return code;
  }
  return 0;
}
}  // namespace

int32_t HostFileTypeOf(const std::u16string& fileName) { return FileTypeOf(fileName); }

namespace {
int32_t GetFileType(const char16_t* fileName) { return fileName ? FileTypeOf(fileName) : 0; }
}  // namespace

void ProvideFormatServices(ServiceRegistry& registry) { registry.Provide<HostFormatGetFileType>(&GetFileType); }

}  // namespace nf::host
