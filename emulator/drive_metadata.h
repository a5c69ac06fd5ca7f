// The metadata a client sends with files.insert and files.update (a JSON File resource); members the
// emulator does not keep are ignored, as Google ignores read-only ones.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nf::emu {

struct FileMetadata {
  std::optional<std::string> title;
  std::optional<std::string> mimeType;
  std::optional<std::string> modifiedDate;
  std::optional<std::vector<std::string>> parents;  // IDs
  std::optional<bool> trashed;
  std::optional<bool> hidden;
};

// False when the text is not a JSON object (Google's "Parse Error").
[[nodiscard]] bool ParseFileMetadata(const std::string& json, FileMetadata* out);

}  // namespace nf::emu
