/*
 * Works out where an account's downloaded documents go under the system's temporary root, and
 * picks file names there that are free or can be freed. A path is built from the outside in: root,
 * account folder, optional ECM level, then the file name, numbered if need be. Nothing is cached,
 * so a request for a file path looks the root up again and recreates folders that have gone since.
 */
#include "core/temp_folders.h"

#include <optional>
#include <vector>

#include "core/path_util.h"
#include "core/safe_file_name.h"
#include "platform/base/utf.h"
#include "platform/kernel/files.h"

namespace {
constexpr int kMaxNumber = 10000;

// Calls a platform function of the "fill a buffer, or give the size needed" kind with a buffer that fits.
template <class Call>
std::u16string ReadSizedText(Call call) {
  // The first call has no buffer and yields the size needed, terminator included; zero ends in an
  // empty text. A length below the buffer size means the text fitted, otherwise it is a new size
  // to try, as the value can grow between calls. For 10 characters, 11 is reported, 12 are
  // allocated and 10 comes back.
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
}  // namespace

std::u16string GetTempRoot() {
  std::u16string temp = ReadSizedText([](DWORD size, LPWSTR buffer) { return GetTempPathW(size, buffer); });
  if (!temp.empty()) {
    // A lookup that fails or gives no absolute path falls through to the next one. The result ends
    // in a separator in every case, which GetAccountTempFolder relies on when it appends its name
    // directly.
    std::u16string longForm = ReadSizedText(
        [&](DWORD size, LPWSTR buffer) { return GetLongPathNameW(temp.c_str(), buffer, size); });
    if (auto root = UsableRoot(longForm)) return *root;
    if (auto root = UsableRoot(temp)) return *root;
  }
  std::u16string fromEnvironment =
      ReadSizedText([](DWORD size, LPWSTR buffer) { return GetEnvironmentVariableW(u"TMPDIR", buffer, size); });
  if (auto root = UsableRoot(fromEnvironment)) return *root;
  return u"/tmp/";
}

std::u16string GetAccountTempFolder(const std::u16string& account) {
  return GetTempRoot() + MakeSafeFileName(u"Nimbusfolio-" + account);
}

std::u16string MakeDownloadPath(const std::u16string& fileName, const std::u16string& account) {
  std::u16string path;
  return MakeLocalPath(fileName, account, path, false) ? path : std::u16string();
}

bool MakeLocalPath(const std::u16string& fileName, const std::u16string& account, std::u16string& path, bool ecm) {
  std::u16string name = MakeSafeFileName(fileName);
  // Only the last dot counts, so that a number lands before the extension: "a.b.pdf" splits into
  // "a.b" and ".pdf" and can become "a.b(1).pdf". Without a dot the extension is empty.
  size_t dot = name.rfind(u'.');
  std::u16string extension = dot == std::u16string::npos ? std::u16string() : name.substr(dot);
  std::u16string base = name.substr(0, name.size() - extension.size());

  std::u16string folder = GetAccountTempFolder(account);
  if (!DirectoryExists(folder)) CreateDirectoryPath(folder);
  if (ecm) {
    folder = nf::path::Join(folder, u"ECM");
    if (!DirectoryExists(folder)) CreateDirectoryPath(folder);
  }
  return MakeUniqueFileName(nf::path::Join(folder, base), extension, path);
}

bool MakeUniqueFileName(const std::u16string& stem, const std::u16string& extension, std::u16string& path) {
  std::u16string candidate = stem + extension;
  for (int n = 1; SearchFinds(candidate); ++n) {
    // A stale file of that name is replaced; one that is held open keeps its name.
    if (DeleteFileW(candidate.c_str())) break;
    // The bare name and the numbers 1 to 10000 are tried before giving up; path is then left
    // untouched.
    if (n > kMaxNumber) return false;
    candidate = stem + u"(" + nf::Utf8ToUtf16(std::to_string(n)) + u")" + extension;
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
  // Starting at 1 skips a leading separator. "/tmp/a/b" gives "/tmp", "/tmp/a" and, added last,
  // the whole path, so parents are created before their children.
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
  std::u16string folder = GetAccountTempFolder(account);
  // RemoveDirectoryW removes empty directories only, so a folder that still holds files stays.
  if (DirectoryExists(folder)) RemoveDirectoryW(folder.c_str());
}
