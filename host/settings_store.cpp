/*
 * Keeps a tree of backslash-separated key paths, each with an ordered list of names and texts, in
 * memory and in one JSON file. The constructor loads the file, and lookups are then answered from
 * memory alone. Each later change is made on a copy of the tree, which is written to disk first
 * and becomes current only if that worked, so a failed write changes nothing. A file that cannot
 * be read turns writing off for the run, and a damaged one is moved or copied aside before
 * anything replaces it. Read-only access leaves the disk untouched.
 */
#include "host/settings_store.h"

#include <cJSON.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "host/private_files.h"
#include "platform/base/utf.h"

namespace nf::host {

namespace {
constexpr const char* kFormat = "nfhost-settings";
// Save names its temporary file with this prefix and RemoveStaleTemporaries deletes by it, so both
// must go on using the same one.
constexpr const char* kTempPrefix = ".settings.json.";

using JsonPtr = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

// Temporary files of writes that a dying host left behind.
void RemoveStaleTemporaries(const std::string& folder) {
  // A folder that cannot be opened, such as one that does not exist yet, has nothing to clear.
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    if (std::strncmp(entry->d_name, kTempPrefix, std::strlen(kTempPrefix)) == 0) {
      unlink((folder + "/" + entry->d_name).c_str());
    }
  }
  closedir(dir);
}

// Gives null for a missing item as well as for one of another type, so Parse can pass lookup
// results in directly.
const char* StringOf(const cJSON* item) { return cJSON_IsString(item) ? item->valuestring : nullptr; }
}  // namespace

// A variable that is set but empty counts as unset. XDG_CONFIG_HOME=/cfg gives /cfg/nfhost,
// otherwise HOME=/home/u gives /home/u/.config/nfhost, and with neither the path starts at the
// current folder.
std::string DefaultProfileFolder() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) return std::string(config) + "/nfhost";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/nfhost";
}

// filePath_ is built from folder_, so folder_ has to be declared first in the class: members are
// initialized in order of declaration.
SettingsStore::SettingsStore(std::string profileFolder, Access access)
    : folder_(std::move(profileFolder)), filePath_(folder_ + "/" + kFileName), access_(access) {
  // Must come before Load, which may turn writing off again.
  writable_ = access_ == Access::kReadWrite;
  // The root key, the empty path, exists even when there is no file to load.
  tree_[u""];
  Load();
}

// Checks the path and returns it unchanged, or nothing if a level is empty. "A\B" passes; "\A",
// "A\\B" and "A\" are refused. The empty path is valid and names the root.
std::optional<std::u16string> SettingsStore::Normalize(const std::u16string& keyPath) {
  if (keyPath.empty()) return keyPath;
  size_t start = 0;
  while (true) {
    size_t end = keyPath.find(u'\\', start);
    if (end == start || start == keyPath.size()) return std::nullopt;  // an empty level
    if (end == std::u16string::npos) return keyPath;
    start = end + 1;
  }
}

bool SettingsStore::SetString(const std::u16string& keyPath, const std::u16string& name, const std::u16string& data) {
  auto key = Normalize(keyPath);
  if (!key) return false;
  // The work is done on a copy, so that a failed write leaves tree_ as it was.
  Tree changed = tree_;
  // The key and every level above it exist from now on.
  for (size_t slash = key->find(u'\\'); slash != std::u16string::npos; slash = key->find(u'\\', slash + 1)) {
    // The lookup alone creates a missing level and leaves an existing one as it is. For "A\B\C"
    // the loop makes "A" and then "A\B"; the full path follows below.
    changed[key->substr(0, slash)];
  }
  Values& values = changed[*key];
  bool replaced = false;
  // A known name is overwritten in place and keeps its index, while a new one goes to the end.
  for (auto& [n, d] : values) {
    if (n == name) {
      d = data;
      replaced = true;
      break;
    }
  }
  if (!replaced) values.emplace_back(name, data);
  // The file is written even when the data equals what was there.
  return Commit(std::move(changed));
}

std::optional<std::u16string> SettingsStore::GetString(const std::u16string& keyPath, const std::u16string& name) const {
  if (const Values* values = ValuesOf(keyPath)) {
    for (const auto& [n, d] : *values) {
      if (n == name) return d;
    }
  }
  return std::nullopt;
}

int SettingsStore::CountValues(const std::u16string& keyPath) const {
  const Values* values = ValuesOf(keyPath);
  return values ? static_cast<int>(values->size()) : 0;
}

std::optional<std::u16string> SettingsStore::ValueName(const std::u16string& keyPath, int index) const {
  const Values* values = ValuesOf(keyPath);
  // The negative test has to come before the cast, which would make a negative index a large
  // positive one.
  if (!values || index < 0 || static_cast<size_t>(index) >= values->size()) return std::nullopt;
  return (*values)[static_cast<size_t>(index)].first;
}

bool SettingsStore::DeleteValue(const std::u16string& keyPath, const std::u16string& name) {
  auto key = Normalize(keyPath);
  // The key is looked for first because operator[] on the copy would create it.
  if (!key || !tree_.count(*key)) return false;
  Tree changed = tree_;
  Values& values = changed[*key];
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (it->first == name) {
      values.erase(it);
      // The loop must end here, since erase has made the iterator invalid. The key stays, even
      // with no values left.
      return Commit(std::move(changed));
    }
  }
  return false;
}

bool SettingsStore::DeleteKey(const std::u16string& keyPath) {
  auto key = Normalize(keyPath);
  // The root cannot be deleted.
  if (!key || key->empty() || !tree_.count(*key)) return false;
  Tree changed = tree_;
  // Every path that begins with the key's own path sorts right after it.
  for (auto it = changed.lower_bound(*key); it != changed.end() && it->first.compare(0, key->size(), *key) == 0;) {
    // The shared beginning is not enough. When "A" is deleted, "A" itself and "A\B" go, but "AB"
    // stays because a letter follows. "AB" sorts between the two, so the loop steps over it and
    // goes on.
    bool below = it->first.size() == key->size() || it->first[key->size()] == u'\\';
    it = below ? changed.erase(it) : std::next(it);
  }
  return Commit(std::move(changed));
}

bool SettingsStore::KeyExists(const std::u16string& keyPath) const {
  auto key = Normalize(keyPath);
  return key && tree_.count(*key) != 0;
}

std::vector<std::u16string> SettingsStore::SubkeyNames(const std::u16string& keyPath) const {
  std::vector<std::u16string> names;
  auto key = Normalize(keyPath);
  if (!key) return names;
  // For key "A" this is "A\", so "A\B" gives "B" and "A\B\C" is dropped below because its rest
  // holds another backslash. For the root it is empty, and the size test leaves out the root
  // itself.
  std::u16string below = key->empty() ? std::u16string() : *key + u"\\";
  for (const auto& [path, values] : tree_) {
    if (path.size() <= below.size() || path.compare(0, below.size(), below) != 0) continue;
    std::u16string rest = path.substr(below.size());
    if (rest.find(u'\\') == std::u16string::npos) names.push_back(rest);
  }
  return names;
}

// The pointer leads into tree_ and must not be kept across a change, because Commit replaces the
// tree. It is null for a malformed path as well as for an unknown key.
const SettingsStore::Values* SettingsStore::ValuesOf(const std::u16string& keyPath) const {
  auto key = Normalize(keyPath);
  if (!key) return nullptr;
  auto it = tree_.find(*key);
  return it == tree_.end() ? nullptr : &it->second;
}

bool SettingsStore::Commit(Tree changed) {
  // The flags are tested before Save, so a store that may not write never reaches the disk.
  if (failWrites || !writable_ || !Save(changed)) return false;
  tree_ = std::move(changed);
  return true;
}

// Writes the whole tree to a temporary file in the same folder and renames it over the store. The
// rename replaces the file in one step, so a reader finds the old content or the new, never a
// part.
bool SettingsStore::Save(const Tree& tree) {
  JsonPtr root(cJSON_CreateObject(), &cJSON_Delete);
  cJSON_AddStringToObject(root.get(), "format", kFormat);
  cJSON_AddNumberToObject(root.get(), "version", 1);
  cJSON* keys = cJSON_AddArrayToObject(root.get(), "keys");
  for (const auto& [path, values] : tree) {
    cJSON* key = cJSON_CreateObject();
    cJSON_AddStringToObject(key, "path", Utf16ToUtf8(path).c_str());
    cJSON* list = cJSON_AddArrayToObject(key, "values");
    // Values are written as pairs in an array, not as members of an object, which keeps their
    // order and so the indexes ValueName uses.
    for (const auto& [name, data] : values) {
      cJSON* pair = cJSON_CreateArray();
      cJSON_AddItemToArray(pair, cJSON_CreateString(Utf16ToUtf8(name).c_str()));
      cJSON_AddItemToArray(pair, cJSON_CreateString(Utf16ToUtf8(data).c_str()));
      cJSON_AddItemToArray(list, pair);
    }
    cJSON_AddItemToArray(keys, key);
  }
  // cJSON_Print returns null when it runs out of memory. Its buffer comes from malloc by default,
  // hence free.
  std::unique_ptr<char, decltype(&std::free)> text(cJSON_Print(root.get()), &std::free);
  // The folder is created on the first save, not when the store is opened.
  if (!text || !MakePrivateFolders(folder_)) return false;

  // mkstemp replaces the six X's in place, so temp then holds the real name that the rename needs.
  std::string temp = folder_ + "/" + kTempPrefix + "XXXXXX";
  int fd = mkstemp(temp.data());  // private to the user: the store holds account data
  if (fd < 0) return false;
  // The data must reach the disk before the rename, or a crash could leave the store's name on an
  // incomplete file.
  bool ok = WriteAll(fd, std::string(text.get()) + "\n") && fsync(fd) == 0;
  // close stands first so that it runs even after a failed write; its own error also fails the
  // save.
  ok = close(fd) == 0 && ok;
  if (!ok || rename(temp.c_str(), filePath_.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder_);
  ++fileWrites_;
  return true;
}

void SettingsStore::Load() {
  const bool readOnly = access_ == Access::kReadOnly;
  // A reader must not do this: it could delete the temporary of a host that is in the middle of
  // Save.
  if (!readOnly) RemoveStaleTemporaries(folder_);
  int fd = open(filePath_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file is the normal first start: the tree stays empty and writing stays on.
    if (errno != ENOENT) {
      // There but unreadable: keep it as it is and change nothing.
      loadProblem_ = "cannot read " + filePath_ + ": " + std::strerror(errno);
      writable_ = false;
      Report(loadProblem_ + "; settings are not kept in this run");
    }
    return;
  }
  std::string text;
  ReadResult read = ReadAtMost(fd, kMaxFileBytes, text);
  // Kept before close, which may change errno.
  int readError = errno;
  close(fd);
  if (read == ReadResult::kFailed) {
    loadProblem_ = "cannot read " + filePath_ + ": " + std::strerror(readError);
    writable_ = false;
    Report(loadProblem_ + "; settings are not kept in this run");
    return;
  }
  if (read == ReadResult::kTooLarge) {
    SetAside("the settings file is larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB");
    return;
  }
  // Parsed into a local tree, so that a rejected file leaves nothing half-read in tree_.
  Tree tree;
  std::string damage;
  if (!Parse(text, tree, damage)) {
    SetAside("the settings file is damaged");
    return;
  }
  tree_ = std::move(tree);
  if (!damage.empty()) KeepCopyAndRewrite(damage, text, tree_);
}

// Returns false only when the file as a whole is unusable: not JSON, another format name, or no
// array of keys. Single bad entries are skipped, and damage then describes them while the result
// is still true.
bool SettingsStore::Parse(const std::string& text, Tree& tree, std::string& damage) const {
  JsonPtr root(cJSON_ParseWithLength(text.data(), text.size()), &cJSON_Delete);
  const cJSON* keys = root ? cJSON_GetObjectItemCaseSensitive(root.get(), "keys") : nullptr;
  const char* format = root ? StringOf(cJSON_GetObjectItemCaseSensitive(root.get(), "format")) : nullptr;
  if (!root || !format || std::strcmp(format, kFormat) != 0 || !cJSON_IsArray(keys)) return false;
  tree[u""];
  // One entry of the wrong kind costs that entry, not the accounts beside it.
  int damaged = 0;
  auto note = [&](const std::string& what) {
    // Only the first problem keeps its text; later ones are just counted. With three bad entries
    // the message ends in "(and 2 more)".
    if (damaged++ == 0) damage = what;
  };
  int keyIndex = 0;
  const cJSON* key = nullptr;
  cJSON_ArrayForEach(key, keys) {
    ++keyIndex;
    const char* path = StringOf(cJSON_GetObjectItemCaseSensitive(key, "path"));
    const cJSON* values = cJSON_GetObjectItemCaseSensitive(key, "values");
    // A path with an empty level is refused here too, since no lookup could reach it.
    if (!path || !cJSON_IsArray(values) || !Normalize(Utf8ToUtf16(path))) {
      note("key " + std::to_string(keyIndex) + " is damaged");
      continue;
    }
    // Two entries with the same path add to one list.
    Values& target = tree[Utf8ToUtf16(path)];
    int valueIndex = 0;
    const cJSON* pair = nullptr;
    cJSON_ArrayForEach(pair, values) {
      ++valueIndex;
      // Either part being wrong leaves data null, so the single test below covers the count, the
      // name and the text.
      const char* name = cJSON_GetArraySize(pair) == 2 ? StringOf(cJSON_GetArrayItem(pair, 0)) : nullptr;
      const char* data = name ? StringOf(cJSON_GetArrayItem(pair, 1)) : nullptr;
      if (!data) {
        note("value " + std::to_string(valueIndex) + " of key \"" + path + "\" is not a name and a text");
        continue;
      }
      target.emplace_back(Utf8ToUtf16(name), Utf8ToUtf16(data));
    }
  }
  if (damaged > 1) damage += " (and " + std::to_string(damaged - 1) + " more)";
  return true;
}

std::string SettingsStore::NewSetAsidePath() const {
  const std::string stem = filePath_ + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string path = stem;
  // Two damaged files in the same second would get the same name, and a rename would replace the
  // earlier one. So "-1", "-2" and so on are tried until a name is free.
  for (int n = 1; access(path.c_str(), F_OK) == 0; ++n) path = stem + "-" + std::to_string(n);
  return path;
}

void SettingsStore::Report(const std::string& message) const {
  // A reader reports through LoadProblem; only the host itself speaks on standard error.
  if (access_ == Access::kReadWrite) std::fprintf(stderr, "nfhost: %s\n", message.c_str());
}

void SettingsStore::SetAside(const std::string& problem) {
  loadProblem_ = problem;
  if (access_ == Access::kReadOnly) {
    loadProblem_ += "; it was left as it is";
    return;
  }
  setAsidePath_ = NewSetAsidePath();
  // After a successful rename no file is left under the store's name. Writing stays on, and the
  // next save creates a fresh one.
  if (rename(filePath_.c_str(), setAsidePath_.c_str()) != 0) {
    // It cannot be moved out of the way: leave it and keep nothing, rather than write over it.
    writable_ = false;
    // Cleared so that the path is set only when a file was really put there.
    setAsidePath_.clear();
    Report(problem + " (" + filePath_ + ") and cannot be set aside; settings are not kept in this run");
    return;
  }
  Report(problem + " (" + filePath_ + "); it was set aside as " + setAsidePath_ +
         " and the host starts with empty settings");
}

void SettingsStore::KeepCopyAndRewrite(const std::string& problem, const std::string& text, const Tree& tree) {
  loadProblem_ = "the settings file holds entries of the wrong kind, left out: " + problem;
  if (access_ == Access::kReadOnly) return;
  // The file as it was stays beside the store, which is then written without what was left out, so
  // that the next start reads it whole.
  setAsidePath_ = NewSetAsidePath();
  // Without a copy the store must not be rewritten, because the entries left out would be lost.
  // Writing is turned off for later changes as well.
  if (!WriteNewPrivateFile(setAsidePath_, text)) {
    writable_ = false;
    setAsidePath_.clear();
    Report(loadProblem_ + " (" + filePath_ + "), and no copy of the file could be kept; settings are not kept in this run");
    return;
  }
  SyncFolder(folder_);
  Report(loadProblem_ + " (" + filePath_ + "); the file as it was is set aside as " + setAsidePath_);
  // Save is called directly because this tree is already the current one. A failure is only
  // reported; writing stays on, so a later change tries again.
  if (!Save(tree)) Report("the settings file could not be rewritten without what was left out");
}

}  // namespace nf::host
