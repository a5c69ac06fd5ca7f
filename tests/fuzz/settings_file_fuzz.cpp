// The reference host's settings file as it finds it at start: a file it can use loads without being
// written, keeps every value it holds, and after a change is written in a form that loads and writes
// back byte for byte; a file it cannot use is set aside whole and the store starts empty; a file with
// some entries of the wrong kind is copied aside and the rest kept.
#include <cJSON.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/settings_store.h"
#include "platform/base/utf.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace {

using nf::host::SettingsStore;
using JsonPtr = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

const std::u16string kProbeKey = u"Fuzz\\Probe";
const std::u16string kProbeName = u"written";
const std::u16string kProbeData = u"after the load";

// One profile folder for the whole run, emptied before each input.
const std::string& ProfileFolder() {
  static nf::test::ScratchFolder scratch;
  static const std::string folder = scratch.Sub("profile");
  return folder;
}

void StartFolderWith(const std::string& folder, const uint8_t* data, size_t size) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream out(folder + "/" + SettingsStore::kFileName, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  NF_FUZZ_CHECK(out.good(), "cannot write the settings file of the input");
}

// Every name of every key in the file, as the file holds them, can be read from the store.
void CheckEveryValueKept(const SettingsStore& store, const std::string& text) {
  JsonPtr root(cJSON_ParseWithLength(text.data(), text.size()), &cJSON_Delete);
  const cJSON* key = nullptr;
  cJSON_ArrayForEach(key, cJSON_GetObjectItemCaseSensitive(root.get(), "keys")) {
    const std::u16string path = nf::Utf8ToUtf16(cJSON_GetObjectItemCaseSensitive(key, "path")->valuestring);
    const cJSON* pair = nullptr;
    cJSON_ArrayForEach(pair, cJSON_GetObjectItemCaseSensitive(key, "values")) {
      const std::u16string name = nf::Utf8ToUtf16(cJSON_GetArrayItem(pair, 0)->valuestring);
      NF_FUZZ_CHECK(store.GetString(path, name).has_value(),
                    "a value of the file is missing: " + nf::Utf16ToUtf8(path) + " / " + nf::Utf16ToUtf8(name));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = ProfileFolder();
  const std::string file = folder + "/" + SettingsStore::kFileName;
  const std::string input(reinterpret_cast<const char*>(data), size);
  StartFolderWith(folder, data, size);

  std::string written;
  {
    SettingsStore store(folder);
    if (!store.LoadProblem().empty()) {
      NF_FUZZ_CHECK(!store.SetAsidePath().empty(), "a damaged file was not set aside: " + store.LoadProblem());
      NF_FUZZ_CHECK(nf::test::ReadWholeFile(store.SetAsidePath()) == input, "the set-aside file differs from the damaged one");
      if (!std::filesystem::exists(file)) {
        // Nothing of it could be used: the store starts empty.
        NF_FUZZ_CHECK(store.SubkeyNames(u"").empty() && store.CountValues(u"") == 0, "a damaged file left settings");
        NF_FUZZ_CHECK(store.SetString(kProbeKey, kProbeName, kProbeData), "the store after a damaged file keeps nothing");
        return 0;
      }
      // Only some entries were of the wrong kind: the rest was kept and written back without them.
      NF_FUZZ_CHECK(store.SetString(kProbeKey, kProbeName, kProbeData), "a change after a partial load was not kept");
      written = nf::test::ReadWholeFile(file);
    } else {
      NF_FUZZ_CHECK(nf::test::ReadWholeFile(file) == input, "loading the file changed it");
      CheckEveryValueKept(store, input);
      NF_FUZZ_CHECK(store.SetString(kProbeKey, kProbeName, kProbeData), "a change after a good load was not kept");
      written = nf::test::ReadWholeFile(file);
    }
  }

  SettingsStore again(folder);
  NF_FUZZ_CHECK(again.LoadProblem().empty(), "the file the store wrote does not load: " + again.LoadProblem());
  NF_FUZZ_CHECK(again.GetString(kProbeKey, kProbeName) == kProbeData, "the change is missing after a new load");
  NF_FUZZ_CHECK(again.SetString(kProbeKey, kProbeName, kProbeData), "the same change again was not kept");
  NF_FUZZ_CHECK(nf::test::ReadWholeFile(file) == written, "load and write again changed the file");
  return 0;
}
