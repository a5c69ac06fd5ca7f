// Everything a scenario runs against: its own folder, a fresh profile (or the one given), the emulator
// started in-process (with its demo drive unless the scenario says otherwise) and reached by the module
// under Google's real addresses, and the reference host with the module.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "emulator/drive_emulator.h"
#include "host/reference_host.h"
#include "host/scenario/scenario_host.h"
#include "host/scenario/scenario_names.h"

namespace nf::host::scenario {

struct WorldOptions {
  HostOptions host;  // a profile folder set here is used; none: a fresh one in the run's folder
  std::string modulePath;
  bool demoDrive = true;
  // The run's folder, made here and kept afterwards (none: a fresh one under TMPDIR, removed at the end).
  std::optional<std::string> workFolder;
  // Where every dialog and File-page snapshot is drawn as a picture too (none: text only).
  std::optional<std::string> snapshotFolder;
};

class ScenarioWorld {
 public:
  explicit ScenarioWorld(WorldOptions options);
  ~ScenarioWorld();
  ScenarioWorld(const ScenarioWorld&) = delete;
  ScenarioWorld& operator=(const ScenarioWorld&) = delete;

  // Makes the folders, starts the emulator and makes the host (the module is not loaded yet).
  [[nodiscard]] Refusal Prepare();

  ReferenceHost& host() { return *host_; }
  emu::DriveEmulator& emulator() { return *emulator_; }
  const WorldOptions& options() const { return options_; }
  const std::string& workFolder() const { return work_; }
  const std::string& profileFolder() const { return profile_; }
  // The user's temporary folder as the module sees it, ending with "/".
  std::string TempFolder() const;
  // The OAuth client of the host's edition, as the module sends it; empty when the configuration has none.
  const std::string& clientId() const { return clientId_; }

  // Emulator users in the order added; the first owns what a scenario adds without an owner.
  std::vector<std::string> users;
  struct NamedItem {
    std::string id;
    std::string title;
  };
  std::map<std::string, NamedItem> items;

  // A text with its {NAME} references replaced; nothing (and the problem) when one has no value.
  [[nodiscard]] std::optional<std::string> Expand(const std::string& text, std::string& problem) const;

 private:
  std::optional<std::string> Resolve(const NameReference& reference) const;

  WorldOptions options_;
  std::string work_;
  std::string profile_;
  std::string clientId_;
  std::optional<std::string> savedTmpdir_;
  bool tmpdirChanged_ = false;
  bool keysChanged_ = false;
  bool keepWork_ = false;
  std::unique_ptr<emu::DriveEmulator> emulator_;
  std::unique_ptr<ReferenceHost> host_;
};

}  // namespace nf::host::scenario
