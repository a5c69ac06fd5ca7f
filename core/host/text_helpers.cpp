/*
 * Cuts paths at a slash, writes the clock as decimal text and fetches the host's title.
 */
#include "core/host/text_helpers.h"

#include <ctime>

#include "core/host/host_call.h"
#include "core/host/host_strings.h"
#include "platform/base/utf.h"

std::u16string PathUpToLastSlash(const std::u16string& text) {
  // Backslashes do not count: "a/b\c" gives "a/".
  size_t slash = text.rfind(u'/');
  return slash == std::u16string::npos ? text : text.substr(0, slash + 1);
}

bool FormatCurrentTime(std::u16string& out, bool plusOne) {
  std::time_t now = std::time(nullptr);
  // Tested before the increment, which would turn the failure value -1 into a plausible 0.
  if (now == static_cast<std::time_t>(-1)) return false;
  if (plusOne) ++now;
  out = nf::Utf8ToUtf16(std::to_string(static_cast<long long>(now)));
  return true;
}

std::u16string GetHostAppName() {
  ScopedWideString title;
  CallHost<HostAppGetTitle>(title.get());
  return title.Text();
}
