// "expect [no] drive file": what the emulator's drive holds after the module saved to it.
#include <fstream>
#include <iterator>

#include "host/scenario/run_context.h"

namespace nf::host::scenario {
namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The bytes of a local file; none when it cannot be read.
std::optional<std::string> LocalBytes(const std::string& path) {
  // Binary mode keeps line ends as they are on disk, so the comparison is byte for byte.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A short picture of content for a refusal: its length and how it starts.
std::string Shown(const std::string& bytes) {
  std::string start = bytes.substr(0, 40);
  for (char& ch : start) {
    // The cast keeps UTF-8 bytes from 0x80 up from counting as negative where char is signed; only
    // control bytes such as a newline become dots.
    if (static_cast<unsigned char>(ch) < 0x20) ch = '.';
  }
  return std::to_string(bytes.size()) + " bytes, " + Quoted(start) + (bytes.size() > 40 ? "..." : "");
}

}  // namespace

// The texts come in a fixed order: title, owner, folder name, kind, content rule, then the content
// or the local path. Empty ones leave that condition out or take a default.
Refusal CheckDriveFile(const Expectation& e, const std::vector<std::string>& texts, RunContext& context) {
  const std::string& title = texts[0];
  const std::string& mimeType = texts[3];
  const std::string& rule = texts[4];
  emu::DriveEmulator& emulator = context.world.emulator();
  std::string owner = texts[1];
  if (owner.empty() && !context.world.users.empty()) owner = context.world.users.front();
  std::string folder;
  if (!texts[2].empty()) {
    auto named = context.world.items.find(texts[2]);
    if (named == context.world.items.end()) return "no folder named " + texts[2];
    // A named folder brings its own id, so the owner matters only for choosing a root folder.
    folder = named->second.id;
  } else {
    folder = emulator.RootFolderId(owner);
  }
  // Stays unset without a rule, which differs from wanting empty content: then only title and kind
  // count.
  std::optional<std::string> wanted;
  if (rule == "of") {
    wanted = LocalBytes(texts[5]);
    if (!wanted) return "cannot read " + texts[5];
  } else if (!rule.empty()) {
    wanted = texts[5];
  }

  std::string what = "Drive file " + Quoted(title) + (mimeType.empty() ? "" : " of kind " + mimeType);
  if (!texts[2].empty()) what += " in " + texts[2];
  if (rule == "of") what += " with the content of " + texts[5];
  if (rule == "is") what += " with the content " + Quoted(texts[5]);
  if (rule == "starts") what += " whose content starts with " + Quoted(texts[5]);
  std::string others;
  for (const emu::FileInfo& file : emulator.Children(folder)) {
    // Trashed files and folders of the same title never count, neither as a match nor as a near
    // miss.
    if (file.title != title || file.trashed || file.mimeType == emu::kFolderMimeType) continue;
    std::string why;
    if (!mimeType.empty() && file.mimeType != mimeType) why = "it is of kind " + file.mimeType;
    if (why.empty() && wanted) {
      // A file whose content cannot be read is compared as if it were empty.
      const std::string content = emulator.ReadFile(file.id).value_or("");
      const bool holds = rule == "starts" ? content.rfind(*wanted, 0) == 0 : content == *wanted;
      if (!holds) why = "it holds " + Shown(content);
    }
    // One fitting file settles the check, even when others share its title. Near misses only
    // gather their reasons for the final message.
    if (why.empty()) return e.negated ? "expected no " + what + ", but there is one (" + file.id + ")" : Refusal();
    others += (others.empty() ? "" : "; ") + why;
  }
  if (e.negated) return {};
  return "expected " + what + ", but " + (others.empty() ? "the folder has no file of that title" : others);
}

}  // namespace nf::host::scenario
