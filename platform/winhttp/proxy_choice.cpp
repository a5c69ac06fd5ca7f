/*
 * Picks the proxy for one request from the session's two lists, with no state kept between calls.
 * Both lists are cut by the same splitter. The bypass list is tried first, so a host it matches
 * goes direct whatever the proxy list holds.
 */
#include "platform/winhttp/proxy_choice.h"

#include <string_view>
#include <vector>

#include "platform/base/utf.h"

namespace nf::winhttp {
namespace {

std::vector<std::string> Items(const std::string& list) {
  std::vector<std::string> items;
  std::string current;
  // The appended ';' flushes the last item, and empty items are dropped: "a; b,,c" gives a, b and
  // c.
  for (char c : list + ";") {
    if (c == ';' || c == ' ' || c == '\t' || c == ',') {
      if (!current.empty()) items.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  return items;
}

// Bypass entries: "<local>" (names without a dot), exact names, and '*' wildcards at either end.
bool Bypassed(const std::string& bypassList, const std::string& host) {
  for (const std::string& entry : Items(bypassList)) {
    if (entry == "<local>") {
      if (host.find('.') == std::string::npos) return true;
      continue;
    }
    std::string_view pattern(entry);
    std::string_view name(host);
    bool leading = !pattern.empty() && pattern.front() == '*';
    // A lone "*" counts as leading only, and the empty pattern it leaves is a suffix of every
    // name, so it bypasses all hosts. "*.a.com" leaves ".a.com", which matches x.a.com but not
    // a.com itself.
    bool trailing = pattern.size() > 1 && pattern.back() == '*';
    if (leading) pattern.remove_prefix(1);
    if (trailing) pattern.remove_suffix(1);
    if (leading && trailing) {
      std::string lowerName(name), lowerPattern(pattern);
      for (auto& c : lowerName) c = static_cast<char>(AsciiLower(c));
      for (auto& c : lowerPattern) c = static_cast<char>(AsciiLower(c));
      if (lowerName.find(lowerPattern) != std::string::npos) return true;
    } else if (leading) {
      if (name.size() >= pattern.size() && EqualsIgnoreCase(name.substr(name.size() - pattern.size()), pattern)) return true;
    } else if (trailing) {
      if (name.size() >= pattern.size() && EqualsIgnoreCase(name.substr(0, pattern.size()), pattern)) return true;
    } else if (EqualsIgnoreCase(name, pattern)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string ProxyFor(const Session& session, bool secure, const std::string& host) {
  if (session.accessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY) return "";
  if (Bypassed(session.bypassList, host)) return "";
  // Entries are "server:port" for every scheme or "scheme=server:port" for one.
  std::string general;
  // An entry for the request's own scheme wins wherever it stands; the first entry without '=' is
  // the fallback. With "p:80;https=q:81" a secure request gets q:81 and a plain one p:80.
  for (const std::string& entry : Items(session.proxyList)) {
    size_t equals = entry.find('=');
    if (equals == std::string::npos) {
      if (general.empty()) general = entry;
      continue;
    }
    std::string scheme = entry.substr(0, equals);
    if (EqualsIgnoreCase(scheme, secure ? "https" : "http")) return entry.substr(equals + 1);
  }
  return general;
}

}  // namespace nf::winhttp
