/*
 * Builds and takes down the surroundings of a run. Prepare makes the folders, redirects data
 * protection and the temporary folder, starts the emulator, points WinHTTP at it and creates the
 * host last, so the host starts in finished surroundings. These redirections are process-wide, so
 * the destructor undoes them, guided by flags that also fit a Prepare that stopped halfway. Expand
 * serves the steps by looking names up in this state.
 */
#include "host/scenario/scenario_world.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "emulator/client_config.h"
#include "emulator/demo_drive.h"
#include "platform/base/utf.h"
#include "platform/dpapi/dpapi.h"
#include "platform/kernel/files.h"
#include "platform/winhttp/winhttp.h"

namespace nf::host::scenario {

namespace {
constexpr const char* kEditorProduct = "Kavro Orrindesk";
constexpr const char* kDriveFilesLink = "https://www.googleapis.com/drive/v2/files/";

std::string TemporaryBase() {
  const char* tmp = std::getenv("TMPDIR");
  // A relative TMPDIR is passed over, so the run's folder does not depend on the current
  // directory.
  return tmp && tmp[0] == '/' ? std::string(tmp) : std::string("/tmp");
}

// The module's configuration beside it, or the file NIMBUSFOLIO_CONF names, as the module reads it.
std::string ConfigurationPath(const std::string& modulePath) {
  // A variable that is set but empty counts as unset.
  if (const char* named = std::getenv("NIMBUSFOLIO_CONF"); named && named[0]) return named;
  return (std::filesystem::path(modulePath).parent_path() / "nimbusfolio.conf").string();
}
}  // namespace

ScenarioWorld::ScenarioWorld(WorldOptions options) : options_(std::move(options)) {}

ScenarioWorld::~ScenarioWorld() {
  // The host goes first (the module unloads, held files are released), then what it talked to.
  host_.reset();
  if (emulator_) {
    nf::ResetWinHttpSettings();
    emulator_.reset();
  }
  if (keysChanged_) nf::SetDataProtectionFolder("");
  if (tmpdirChanged_) {
    // A TMPDIR that was absent before is removed again, not left empty.
    if (savedTmpdir_) {
      setenv("TMPDIR", savedTmpdir_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  if (!work_.empty() && !keepWork_) {
    std::error_code ignored;
    std::filesystem::remove_all(work_, ignored);
  }
}

// Call once, before host() or emulator() is used, since both dereference pointers set here.
Refusal ScenarioWorld::Prepare() {
  if (options_.workFolder) {
    // A folder of the user's that already holds something is not the run's to fill.
    std::error_code error;
    const bool made = mkdir(options_.workFolder->c_str(), 0700) == 0;
    // An existing folder is accepted only if it is empty; a file of that name is refused.
    if (!made && !(errno == EEXIST && std::filesystem::is_directory(*options_.workFolder, error) &&
                   std::filesystem::is_empty(*options_.workFolder, error))) {
      return "cannot make the run's folder " + *options_.workFolder + " (it must be new or empty)";
    }
    work_ = *options_.workFolder;
    keepWork_ = true;
  } else {
    std::string pattern = TemporaryBase() + "/nfhost-scenario-XXXXXX";
    // mkdtemp replaces the X characters in place, so afterwards the pattern is the folder's real
    // path.
    if (!mkdtemp(pattern.data())) return "cannot make a folder for the run under " + TemporaryBase();
    work_ = pattern;
  }
  if (options_.host.profileFolder) {
    // With a profile given, the data-protection folder and TMPDIR stay as the process has them.
    profile_ = *options_.host.profileFolder;
  } else {
    // A fresh profile: its settings, the data-protection key and the user's temporary folder all live in
    // the run's folder and go with it.
    profile_ = work_ + "/profile";
    const std::string keys = work_ + "/keys";
    const std::string temp = work_ + "/temp";
    if (mkdir(keys.c_str(), 0700) != 0 || mkdir(temp.c_str(), 0700) != 0) return "cannot make folders in " + work_;
    nf::SetDataProtectionFolder(keys);
    keysChanged_ = true;
    if (const char* old = std::getenv("TMPDIR")) savedTmpdir_ = old;
    setenv("TMPDIR", temp.c_str(), 1);
    tmpdirChanged_ = true;
    // Written back because the host is constructed from these options further down.
    options_.host.profileFolder = profile_;
  }

  std::vector<emu::OAuthClient> clients = emu::LoadClientsFromConf(ConfigurationPath(options_.modulePath));
  if (!clients.empty()) {
    // The editor product takes the second client when there is one; with a single client, both
    // editions use index 0.
    const size_t edition = options_.host.productName == kEditorProduct && clients.size() > 1 ? 1 : 0;
    clientId_ = clients[edition].clientId;
  }
  emulator_ = std::make_unique<emu::DriveEmulator>(clients);
  if (!emulator_->Start()) return "the emulator cannot start";
  nf::SetWinHttpConnectTo(emulator_->ConnectToMap());
  nf::SetWinHttpCaBundle(emulator_->CaFile());
  if (options_.demoDrive) {
    emu::SeedDemoDrive(*emulator_);
    users.push_back(emu::kDemoEmail);
  }
  host_ = std::make_unique<ReferenceHost>(options_.host);
  return {};
}

std::string ScenarioWorld::TempFolder() const {
  WCHAR buffer[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  // On success the length excludes the terminator; when the buffer is too small it is the size
  // needed, which exceeds MAX_PATH, so both failures give an empty text.
  return length > 0 && length <= MAX_PATH ? Utf16ToUtf8(std::u16string(buffer, length)) : std::string();
}

std::optional<std::string> ScenarioWorld::Resolve(const NameReference& reference) const {
  // The three folder words are tested first, so an item named "work" cannot be reached by that
  // name.
  if (reference.name == "work") return work_;
  if (reference.name == "profile") return profile_;
  if (reference.name == "temp") return TempFolder();
  auto found = items.find(reference.name);
  if (found == items.end()) return std::nullopt;
  if (reference.field.empty() || reference.field == "id") return found->second.id;
  if (reference.field == "link") return kDriveFilesLink + found->second.id;
  if (reference.field == "title") return found->second.title;
  return std::nullopt;
}

std::optional<std::string> ScenarioWorld::Expand(const std::string& text, std::string& problem) const {
  return ExpandReferences(
      text, [this](const NameReference& reference) { return Resolve(reference); }, problem);
}

}  // namespace nf::host::scenario
