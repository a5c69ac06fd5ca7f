/*
 * Renders each user's emulated drive as an indented text list for the transcript. DescribeDrive
 * starts at every user's root folder, and DescribeFolder walks down depth first, printing each
 * item with its full path.
 */
#include "host/scenario/show_steps.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace nf::host::scenario {

namespace {
// Bounds the recursion even where no folder repeats.
constexpr size_t kMaxDepth = 32;  // Drive allows cycles of parents in principle; the walk stops here

std::string KindOf(const emu::FileInfo& item) {
  if (item.mimeType == emu::kFolderMimeType) return "folder";
  if (item.mimeType == "application/pdf") return "PDF";
  if (item.mimeType == "application/vnd.google-apps.document") return "Google Docs";
  if (item.mimeType == "application/vnd.google-apps.spreadsheet") return "Google Sheets";
  if (item.mimeType == "application/vnd.google-apps.presentation") return "Google Slides";
  return item.mimeType.empty() ? "file" : item.mimeType;
}

std::string Padded(std::string text, size_t width) {
  // Longer text is kept whole, so an unusual MIME type pushes the later columns right.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

void DescribeFolder(const emu::DriveEmulator& emulator, const std::string& folderId, const std::string& path,
                    std::set<std::string>& onPath, std::ostringstream& out) {
  // The set holds the folders from the root down to this one. A failed insert means the folder is
  // its own ancestor, and the walk turns back.
  if (onPath.size() > kMaxDepth || !onPath.insert(folderId).second) return;
  std::vector<emu::FileInfo> children = emulator.Children(folderId);
  // Folders first, then files, each by title, as a person reads a drive.
  std::stable_sort(children.begin(), children.end(), [](const emu::FileInfo& a, const emu::FileInfo& b) {
    const bool aFolder = a.mimeType == emu::kFolderMimeType;
    const bool bFolder = b.mimeType == emu::kFolderMimeType;
    // Equal titles keep the emulator's order, since the sort is stable.
    return aFolder != bFolder ? aFolder : a.title < b.title;
  });
  for (const emu::FileInfo& item : children) {
    const bool folder = item.mimeType == emu::kFolderMimeType;
    const std::string itemPath = path + item.title + (folder ? "/" : "");
    const std::string size = folder ? "" : std::to_string(item.size) + " bytes";
    out << "  " << Padded(KindOf(item), 14) << Padded(size, 14) << itemPath << (item.trashed ? "  (in the trash)" : "")
        << "\n";
    if (folder) DescribeFolder(emulator, item.id, itemPath, onPath, out);
  }
  // Removed on the way out, so a folder with two parents is listed under both; only cycles are
  // cut.
  onPath.erase(folderId);
}
}  // namespace

std::string DescribeDrive(ScenarioWorld& world) {
  const emu::DriveEmulator& emulator = world.emulator();
  std::ostringstream out;
  out << "The emulated Drive:\n";
  if (world.users.empty()) out << "  (no account)\n";
  for (const std::string& user : world.users) {
    out << user << ":\n";
    std::set<std::string> onPath;
    // If the write position has not moved after the walk, no item was printed and the drive is
    // empty.
    const size_t before = out.tellp();
    DescribeFolder(emulator, emulator.RootFolderId(user), "", onPath, out);
    if (static_cast<size_t>(out.tellp()) == before) out << "  (empty)\n";
  }
  return out.str();
}

}  // namespace nf::host::scenario
