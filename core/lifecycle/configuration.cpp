/*
 * Reads an INI-style file into a map of sections, picks one of two client sets by the host's
 * product name, and copies the result into theApp. The Drive scope takes a separate path, from the
 * account plug-in's cloud configuration with a built-in fallback. Missing settings lead to
 * warnings and empty strings rather than a stop, so start-up carries on without them.
 */
#include "core/lifecycle/configuration.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "core/host/account_plugin.h"
#include "core/host/host_call.h"
#include "core/host/host_strings.h"
#include "core/lifecycle/app.h"
#include "core/lifecycle/resource_module.h"
#include "platform/base/utf.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/resources.h"

namespace {
// A warning: the host may show it to the person, since without these settings nobody can sign in.
void Warn(const std::string& text) {
  OutputDebugStringW(nf::Utf8ToUtf16("Nimbusfolio: warning: " + text + "\n").c_str());
}

// Some editors start a UTF-8 file with one; it must not become part of the first line.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  // All-blank text ends here; substr with a start of npos would throw.
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

using Sections = std::map<std::string, std::map<std::string, std::string>>;

// emulator/client_config.cpp reads this format too: neither links the other, so each keeps its own reader.
bool ReadIni(const std::string& path, Sections& sections) {
  std::ifstream in(path);
  if (!in) return false;
  std::string section;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (number == 1 && line.starts_with(kUtf8ByteOrderMark)) line.erase(0, kUtf8ByteOrderMark.size());
    // Also takes off the carriage return that getline can leave on a line ending in CR LF.
    line = Trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    // One character cannot be both brackets, so the line has at least two and size() - 2 cannot
    // wrap. "[]" gives the empty section name, which is also where settings before the first
    // header go.
    if (line.front() == '[' && line.back() == ']') {
      section = Trim(line.substr(1, line.size() - 2));
      continue;
    }
    // The first '=' splits the line, so values may contain more of them: "key = a=b" stores "a=b"
    // under "key".
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      Warn("line " + std::to_string(number) + " of the configuration file " + path + " is not a setting");
      continue;
    }
    // A repeated key in the same section takes the later value, and a section that appears twice
    // is merged. A '#' or ';' after the start of the line is part of the value.
    sections[section][Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
  }
  // Reaching the end of the file sets the fail bit but not the bad bit, so just a real read error
  // counts as failure here.
  return !in.bad();
}

std::u16string Setting(const Sections& sections, const std::string& section, const std::string& key) {
  auto s = sections.find(section);
  if (s != sections.end()) {
    auto k = s->second.find(key);
    // A key that is present with an empty value is returned as it is, without the warning.
    if (k != s->second.end()) return nf::Utf8ToUtf16(k->second);
  }
  Warn("the configuration has no " + key + " in [" + section + "]");
  return {};
}

ConfigurationSet ReadSet(const Sections& sections, const std::string& section) {
  return {Setting(sections, section, "client_id"), Setting(sections, section, "client_secret"),
          Setting(sections, section, "relay_url")};
}
}  // namespace

std::u16string ConfigurationFilePath() {
  // A variable that is set but empty counts as not set.
  if (const char* overridden = std::getenv("NIMBUSFOLIO_CONF"); overridden && *overridden) {
    return nf::Utf8ToUtf16(overridden);
  }
  char16_t buffer[4096];
  DWORD n = GetModuleFileNameW(ModuleInstanceHandle(), buffer, 4096);
  // When the call fails n is 0, the path is empty and the folder becomes ".". Otherwise the
  // module's file name is cut off: "C:\plug\x.dll" leads to "C:\plug/nimbusfolio.conf".
  std::u16string path(buffer, n);
  size_t slash = path.find_last_of(u"/\\");
  std::u16string folder = slash == std::u16string::npos ? u"." : path.substr(0, slash);
  return folder + u"/nimbusfolio.conf";
}

ModuleConfiguration LoadModuleConfiguration(const std::u16string& path) {
  ModuleConfiguration configuration;
  Sections sections;
  if (!ReadIni(nf::Utf16ToUtf8(path), sections)) {
    Warn("cannot read the configuration file " + nf::Utf16ToUtf8(path) + "; Google sign-in is not configured");
    return configuration;
  }
  // Both sets are read before the edition is known, so a key missing from the set that is not
  // chosen is warned about too.
  configuration.setA = ReadSet(sections, "set.A");
  configuration.setB = ReadSet(sections, "set.B");
  configuration.clientIdSuffix = Setting(sections, "shared", "client_id_suffix");
  configuration.refreshRedirectUrl = Setting(sections, "shared", "refresh_redirect_url");
  return configuration;
}

void ChooseConfigurationSet() {
  ModuleConfiguration configuration = LoadModuleConfiguration(ConfigurationFilePath());
  bool editor;
  {
    ScopedByteString product;
    CallHost<HostAppGetProductName>(product.address());
    ScopedByteString editorName("Kavro Orrindesk", -1);
    // A comparison result of 0 means the names are equal. The inner block releases both host
    // strings as soon as the answer is known.
    editor = CallHost<HostByteStringCompare>(product.get(), editorName.get()) == 0;
  }
  const ConfigurationSet& chosen = editor ? configuration.setB : configuration.setA;
  theApp.m_googleClientId = chosen.clientId;
  theApp.m_googleClientSecret = chosen.clientSecret;
  theApp.m_signInRelayUrl = chosen.signInRelayUrl;
  theApp.m_clientIdSuffix = configuration.clientIdSuffix;
  theApp.m_refreshRedirectUrl = configuration.refreshRedirectUrl;
}

void LookUpGoogleScope() {
  std::u16string key = GetAccountKey();
  std::u16string value = QueryCloudConfig(key, "vtz_google_driver_scope");
  // A missing and an empty scope are treated alike, so the requested scope does not end up empty.
  theApp.m_googleScope = value.empty() ? std::u16string(kDefaultGoogleScope) : value;
}
