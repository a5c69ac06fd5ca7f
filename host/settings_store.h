// The host's settings store: a tree of keys, each holding named string values in the order in which
// they were first written. Key paths separate levels with '\'; names compare exactly. The store lives in
// one file in the host's profile folder, rewritten atomically after every change (a private temporary
// file, fsync, rename), so a host that dies at any moment leaves the old or the new store, never half of
// one. A file that cannot be read is reported and set aside, never silently replaced by an empty store;
// an entry of the wrong kind is left out, and the rest kept.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nf::host {

class SettingsStore {
 public:
  // Read only: the file is looked at and nothing in the folder is changed (no setting aside, no
  // clearing of a writer's temporary files), for a reader beside a running host.
  enum class Access { kReadWrite, kReadOnly };

  // Loads the store of this profile folder (none yet: empty).
  explicit SettingsStore(std::string profileFolder, Access access = Access::kReadWrite);

  // False when the path is not a valid key path or the change could not be kept (memory then unchanged).
  bool SetString(const std::u16string& keyPath, const std::u16string& name, const std::u16string& data);
  std::optional<std::u16string> GetString(const std::u16string& keyPath, const std::u16string& name) const;
  int CountValues(const std::u16string& keyPath) const;
  std::optional<std::u16string> ValueName(const std::u16string& keyPath, int index) const;
  bool DeleteValue(const std::u16string& keyPath, const std::u16string& name);
  // Deletes the key with all its subkeys.
  bool DeleteKey(const std::u16string& keyPath);

  bool KeyExists(const std::u16string& keyPath) const;
  // Names of the direct subkeys, in name order.
  std::vector<std::u16string> SubkeyNames(const std::u16string& keyPath) const;
  using Values = std::vector<std::pair<std::u16string, std::u16string>>;
  const Values* ValuesOf(const std::u16string& keyPath) const;

  const std::string& FilePath() const { return filePath_; }
  // Set when the file at start could not be used, or only in part: what was wrong, and where the file
  // (or, when part of it was used, a copy of it) was put aside.
  const std::string& LoadProblem() const { return loadProblem_; }
  const std::string& SetAsidePath() const { return setAsidePath_; }
  // Successful writes of the file since start.
  int FileWrites() const { return fileWrites_; }
  // A test switch: every change fails to be kept, as with a full disk.
  bool failWrites = false;

  static constexpr const char* kFileName = "settings.json";
  // A larger file is not the host's: it is set aside rather than read into memory.
  static constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

 private:
  using Tree = std::map<std::u16string, Values>;  // full key path -> values; "" is the root
  static std::optional<std::u16string> Normalize(const std::u16string& keyPath);
  bool Commit(Tree changed);
  bool Save(const Tree& tree);
  void Load();
  // Reads the keys and values of the file's text; false when it is not a settings file at all.
  bool Parse(const std::string& text, Tree& tree, std::string& damage) const;
  void SetAside(const std::string& problem);
  void KeepCopyAndRewrite(const std::string& problem, const std::string& text, const Tree& tree);
  std::string NewSetAsidePath() const;
  void Report(const std::string& message) const;

  std::string folder_;
  std::string filePath_;
  Access access_;
  Tree tree_;
  std::string loadProblem_;
  std::string setAsidePath_;
  bool writable_ = true;
  int fileWrites_ = 0;
};

// $XDG_CONFIG_HOME/nfhost, else ~/.config/nfhost.
std::string DefaultProfileFolder();

}  // namespace nf::host
