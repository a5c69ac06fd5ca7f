// Other plug-ins of the reference host that a test can switch on: the account plug-in with its "login"
// table and cloud configuration, and the enterprise data-protection plug-in with its table.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nf::host {

struct AccountPluginSettings {
  // false: the table appears only once the host is asked to load the plug-in.
  bool publishedAtStart = true;
  std::u16string key;          // entry 26
  std::u16string fallbackKey;  // entry 28
  std::map<std::u16string, std::u16string> cloudConfig;
  // Entries the table holds; fewer than 43 leaves the later ones out.
  int32_t entryCount = 43;
};

struct EdpPluginSettings {
  bool uploadAllowed = true;
  bool siteProtected = false;
  int32_t entryCount = 3;
};

struct PluginCall {
  std::string table;
  int32_t entry;
  std::vector<std::u16string> arguments;
};

class TestPlugins {
 public:
  void InstallAccountPlugin(AccountPluginSettings settings);
  void InstallEdpPlugin(EdpPluginSettings settings);
  // The host's synchronous plug-in load; true when it knows the plug-in.
  bool LoadPlugin(const std::u16string& innerName);

  AccountPluginSettings& account() { return account_; }
  EdpPluginSettings& edp() { return edp_; }
  const std::vector<PluginCall>& calls() const { return calls_; }
  void RecordCall(PluginCall call) { calls_.push_back(std::move(call)); }
  const std::vector<std::u16string>& loadRequests() const { return loadRequests_; }

 private:
  void PublishAccountTable();
  bool accountInstalled_ = false;
  bool accountPublished_ = false;
  AccountPluginSettings account_;
  EdpPluginSettings edp_;
  std::vector<PluginCall> calls_;
  std::vector<std::u16string> loadRequests_;
};

}  // namespace nf::host
