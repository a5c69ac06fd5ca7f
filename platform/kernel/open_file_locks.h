// Files the host holds open. On the platform the module was written for such a file cannot be deleted,
// and the module relies on that (a new download gets a new name instead of replacing an open document),
// so the stand-ins keep the rule: DeleteFileW and MoveFileExW refuse a path held here, and CFile will not open
// it for writing. Holds are counted per file.
#pragma once

#include <string>

namespace nf {

void HoldFileOpen(const std::u16string& path);
// Releases one hold; false when the path was not held.
bool ReleaseFileHold(const std::u16string& path);
bool IsFileHeldOpen(const std::u16string& path);
int HeldFileCount();

}  // namespace nf
