#include "core/stores/temp_folders.h"

#include <optional>
#include <vector>

#include "core/host/path_util.h"
#include "core/stores/safe_file_name.h"
#include "platform/base/utf.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"

namespace {
constexpr int kMaxNumber = 10000;
// Other names tried for a folder whose own name is taken by something that is not the user's alone.
constexpr int kMaxFolderNumber = 100;

void Report(const std::u16string& text) { OutputDebugStringW((u"Nimbusfolio: " + text + u"\n").c_str()); }

std::u16string Numbered(const std::u16string& stem, int n, const std::u16string& extension) {
  return stem + u"(" + nf::Utf8ToUtf16(std::to_string(n)) + u")" + extension;
}

// Calls a platform function of the "fill a buffer, or give the size needed" kind with a buffer that fits.
template <class Call>
std::u16string ReadSizedText(Call call) {
  DWORD needed = call(0, nullptr);
  for (int attempt = 0; needed != 0 && attempt < 4; ++attempt) {
    std::vector<WCHAR> buffer(needed + 1);
    DWORD length = call(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) break;
    if (length < buffer.size()) return std::u16string(buffer.data(), length);
    needed = length;
  }
  return {};
}

std::optional<std::u16string> UsableRoot(const std::u16string& path) {
  if (!nf::path::IsAbsolute(path)) return std::nullopt;
  return nf::path::WithTrailingSeparator(path);
}

bool SearchFinds(const std::u16string& path, DWORD* attributes = nullptr) {
  WIN32_FIND_DATAW data{};
  HANDLE search = FindFirstFileW(path.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  if (attributes) *attributes = data.dwFileAttributes;
  return true;
}

bool IsMissing(const std::u16string& folder) {
  return !nf::IsPrivateDirectory(folder.c_str()) && GetLastError() == ERROR_PATH_NOT_FOUND;
}

// Downloads are saved back to Drive later, so they are kept only where nobody else can read or replace
// them: the folder itself when it is the user's private folder or is made now, else the first of
// folder(1), folder(2), ... that is. Empty when none can be had.
std::u16string UsePrivateFolder(const std::u16string& folder) {
  for (int n = 0; n <= kMaxFolderNumber; ++n) {
    const std::u16string candidate = n == 0 ? folder : Numbered(folder, n, u"");
    if (IsMissing(candidate) && !CreateDirectoryPath(candidate) && IsMissing(candidate)) {
      Report(u"the temporary folder " + candidate + u" cannot be created; no local file is made");
      return {};
    }
    if (nf::IsPrivateDirectory(candidate.c_str())) {
      if (n > 0) Report(u"the temporary folder " + folder + u" is not this user's private folder; using " + candidate);
      return candidate;
    }
  }
  Report(u"the temporary folder " + folder +
         u" and the other names for it are taken by folders that are not this user's alone (links, other owners, "
         u"or writable by others); no local file is made");
  return {};
}
}  // namespace

std::u16string GetTempRoot() {
  std::u16string temp = ReadSizedText([](DWORD size, LPWSTR buffer) { return GetTempPathW(size, buffer); });
  if (!temp.empty()) {
    std::u16string longForm = ReadSizedText(
        [&](DWORD size, LPWSTR buffer) { return GetLongPathNameW(temp.c_str(), buffer, size); });
    if (auto root = UsableRoot(longForm)) return *root;
    if (auto root = UsableRoot(temp)) return *root;
  }
  // Never a shared or relative folder in its place.
  return {};
}

std::u16string GetAccountTempFolder(const std::u16string& account) {
  std::u16string root = GetTempRoot();
  return root.empty() ? root : root + MakeSafeFileName(u"Nimbusfolio-" + account);
}

std::u16string MakeDownloadPath(const std::u16string& fileName, const std::u16string& account) {
  std::u16string path;
  return MakeLocalPath(fileName, account, path, false) ? path : std::u16string();
}

bool MakeLocalPath(const std::u16string& fileName, const std::u16string& account, std::u16string& path, bool ecm) {
  std::u16string name = MakeSafeFileName(fileName);
  size_t dot = name.rfind(u'.');
  std::u16string extension = dot == std::u16string::npos ? std::u16string() : name.substr(dot);
  std::u16string base = name.substr(0, name.size() - extension.size());

  std::u16string folder = GetAccountTempFolder(account);
  if (folder.empty()) {
    Report(u"there is no temporary folder; no local file is made");
    return false;
  }
  folder = UsePrivateFolder(folder);
  if (ecm && !folder.empty()) folder = UsePrivateFolder(nf::path::Join(folder, std::u16string(kConversionFolderName)));
  if (folder.empty()) return false;
  return MakeUniqueFileName(nf::path::Join(folder, base), extension, path);
}

bool MakeUniqueFileName(const std::u16string& stem, const std::u16string& extension, std::u16string& path) {
  std::u16string candidate = stem + extension;
  for (int n = 1; SearchFinds(candidate); ++n) {
    // A stale file of that name is replaced; one that is held open keeps its name.
    if (DeleteFileW(candidate.c_str())) break;
    if (n > kMaxNumber) return false;
    candidate = Numbered(stem, n, extension);
  }
  path = candidate;
  return true;
}

bool DirectoryExists(const std::u16string& path) {
  std::u16string folder = nf::path::WithoutTrailingSeparator(path);
  DWORD attributes = 0;
  return !folder.empty() && SearchFinds(folder, &attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateDirectoryPath(const std::u16string& path) {
  if (DirectoryExists(path)) return true;
  std::u16string folder = nf::path::WithoutTrailingSeparator(path);
  std::vector<std::u16string> levels;
  for (size_t i = 1; i < folder.size(); ++i) {
    if (nf::path::IsSeparator(folder[i])) levels.push_back(folder.substr(0, i));
  }
  levels.push_back(folder);
  for (const std::u16string& level : levels) {
    // Levels that exist already fail, as they should.
    if (CreateDirectoryW(level.c_str(), nullptr)) SetFileAttributesW(level.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  return DirectoryExists(path);
}

void RemoveAccountTempFolder(const std::u16string& account) {
  const std::u16string folder = GetAccountTempFolder(account);
  if (folder.empty()) return;
  // The folder and the numbered ones used in place of it; folders that are not the user's are left alone.
  for (int n = 0; n <= kMaxFolderNumber; ++n) {
    const std::u16string candidate = n == 0 ? folder : Numbered(folder, n, u"");
    if (nf::IsPrivateDirectory(candidate.c_str())) {
      RemoveDirectoryW(candidate.c_str());
    } else if (n > 0 && GetLastError() == ERROR_PATH_NOT_FOUND) {
      break;
    }
  }
}
