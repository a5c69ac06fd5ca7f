/*
 * Holds process-wide overrides and merges them with environment variables into a snapshot for the
 * caller. An override hides its variable until the reset; the timeout limit has no variable behind
 * it. One mutex guards all three, and since the snapshot is a copy, later changes reach only those
 * who ask again.
 */
#include "platform/winhttp/settings.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/winhttp/winhttp.h"

namespace nf::winhttp {
namespace {

std::mutex g_mutex;
// Unset and empty differ: an empty string set here still hides the environment variable.
std::optional<std::string> g_connectTo;
std::optional<std::string> g_caBundle;
std::optional<std::chrono::milliseconds> g_timeoutLimit;

std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  // After the last item start is one past the size, which ends the loop: "a, b" moves it from 0 to
  // 2 to 5.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(start, end - start);
    size_t first = item.find_first_not_of(" \t");
    size_t last = item.find_last_not_of(" \t");
    if (first != std::string::npos) out.push_back(item.substr(first, last - first + 1));
    start = end + 1;
  }
  return out;
}

}  // namespace

NetworkSettings CurrentNetworkSettings() {
  std::lock_guard<std::mutex> lock(g_mutex);
  NetworkSettings settings;
  settings.connectTo = SplitList(g_connectTo ? *g_connectTo : FromEnvironment("NF_WINHTTP_CONNECT_TO"));
  settings.caBundle = g_caBundle ? *g_caBundle : FromEnvironment("NF_WINHTTP_CA_BUNDLE");
  settings.timeoutLimit = g_timeoutLimit;
  return settings;
}

}  // namespace nf::winhttp

namespace nf {
void SetWinHttpConnectTo(const std::string& map) {
  std::lock_guard<std::mutex> lock(winhttp::g_mutex);
  winhttp::g_connectTo = map;
}
void SetWinHttpCaBundle(const std::string& path) {
  std::lock_guard<std::mutex> lock(winhttp::g_mutex);
  winhttp::g_caBundle = path;
}
void ResetWinHttpSettings() {
  std::lock_guard<std::mutex> lock(winhttp::g_mutex);
  winhttp::g_connectTo.reset();
  winhttp::g_caBundle.reset();
  winhttp::g_timeoutLimit.reset();
}
// A Request applies this limit in its constructor, so those already open keep their timeouts.
void SetWinHttpTimeoutLimit(std::chrono::milliseconds limit) {
  std::lock_guard<std::mutex> lock(winhttp::g_mutex);
  winhttp::g_timeoutLimit = limit;
}
}  // namespace nf
