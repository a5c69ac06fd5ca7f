/*
 * Answers shell file queries with an icon labelled by the kind of item. With
 * SHGFI_USEFILEATTRIBUTES the kind comes from the name alone and the disk is not touched;
 * otherwise only folders are answered. A switch can make the name-based queries fail, and a
 * counter records the calls.
 */
#include "platform/shell/file_info.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/base/utf.h"
#include "platform/win32/icon.h"
#include "platform/win32/window.h"

namespace {
std::atomic<bool> g_fail{false};
std::atomic<int> g_calls{0};

bool NamesFolder(const std::u16string& path) {
  // This name counts as a folder in any letter case, without a look at the disk.
  if (nf::EqualsIgnoreCase(std::u16string_view(path), std::u16string_view(u"C:\\Windows"))) return true;
  std::error_code error;
  return std::filesystem::is_directory(std::filesystem::path(nf::Utf16ToUtf8(path)), error);
}

// The kind of a name: from its last "." on, or the name itself when it has none.
std::u16string KindOf(const std::u16string& name) {
  // "a.tar.gz" gives ".gz".
  const size_t dot = name.rfind(u'.');
  return dot == std::u16string::npos ? name : name.substr(dot);
}
}  // namespace

DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD, SHFILEINFOW* info, UINT infoSize, UINT flags) {
  // Counted before the checks, so refused calls are included.
  ++g_calls;
  if (!path || !info || infoSize < sizeof(SHFILEINFOW)) return 0;
  // Cleared before the lookup, so a query that fails later leaves zeros and no stale icon handle.
  std::memset(info, 0, sizeof *info);
  const std::u16string text(path);
  std::u16string label;
  if (flags & SHGFI_USEFILEATTRIBUTES) {
    if (g_fail || text.empty()) return 0;
    label = u"shell:" + KindOf(text);
  } else if (NamesFolder(text)) {
    label = u"shell:folder";
  } else {
    return 0;
  }
  // Without SHGFI_ICON the call still succeeds, with hIcon left null.
  if (flags & SHGFI_ICON) {
    const bool small = (flags & SHGFI_SMALLICON) != 0;
    const int size = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
    info->hIcon = nf::CreateLabelledIcon(size, size, label);
  }
  return 1;
}

namespace nf {
void SetShellFileIconsFail(bool fail) { g_fail = fail; }
int ShellFileInfoCalls() { return g_calls.load(); }
}  // namespace nf
