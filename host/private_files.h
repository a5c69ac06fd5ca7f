// File helpers of the host's profile folder: private folders, whole writes, bounded reads.
#pragma once

#include <cstddef>
#include <string>

namespace nf::host {

// Makes the folder and any missing level above it, each mode 0700.
[[nodiscard]] bool MakePrivateFolders(const std::string& folder);
[[nodiscard]] bool WriteAll(int fd, const std::string& text);
// fsync of a folder, so that a rename in it lasts.
void SyncFolder(const std::string& folder);
// Makes a new file (mode 0600; never one that exists) holding the text, synced to disk.
[[nodiscard]] bool WriteNewPrivateFile(const std::string& path, const std::string& text);

enum class ReadResult { kRead, kTooLarge, kFailed };
// Reads the open file from its start into text, but no more than limit bytes.
[[nodiscard]] ReadResult ReadAtMost(int fd, size_t limit, std::string& text);

}  // namespace nf::host
