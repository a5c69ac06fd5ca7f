// The client settings the module signs in to Google with, read at start-up from its configuration file:
// two sets, chosen by the host's edition, and the settings both share.
#pragma once

#include <string>

struct ConfigurationSet {
  std::u16string clientId;
  std::u16string clientSecret;
  std::u16string signInRelayUrl;
};

struct ModuleConfiguration {
  ConfigurationSet setA;  // the reader edition
  ConfigurationSet setB;  // the editor edition
  std::u16string clientIdSuffix;
  std::u16string refreshRedirectUrl;
};

// The file beside the module, or the one named by NIMBUSFOLIO_CONF.
std::u16string ConfigurationFilePath();
// Reads the file (a UTF-8 byte-order mark at its start is skipped); a missing or unreadable file, a line
// that is not a setting, or a missing key, is a warning on the debugger output; missing settings stay empty.
[[nodiscard]] ModuleConfiguration LoadModuleConfiguration(const std::u16string& path);

// The host's product name picks the set: "Kavro Orrindesk" is the editor (set B), anything else set A.
void ChooseConfigurationSet();
// The scope from the account plug-in's cloud configuration, or the full Drive scope.
void LookUpGoogleScope();

constexpr const char16_t* kDefaultGoogleScope = u"https://www.googleapis.com/auth/drive";
