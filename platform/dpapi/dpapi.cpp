#include "platform/dpapi/dpapi.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/local_memory.h"

namespace {
using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Marks the blobs of this format, so foreign bytes are refused before any decryption is tried.
constexpr unsigned char kMagic[4] = {'N', 'F', 'P', '1'};
constexpr size_t kHeader = sizeof kMagic + crypto_secretbox_NONCEBYTES;

std::mutex g_mutex;
std::string g_folder;
// The last refusal reported, so each is reported once.
std::string g_reportedRefusal;

std::string DefaultFolder() {
  if (const char* folder = std::getenv("NF_DPAPI_FOLDER"); folder && *folder) return folder;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) return std::string(config) + "/nf-dpapi";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/nf-dpapi";
}

std::string KeyPathLocked() { return (g_folder.empty() ? DefaultFolder() : g_folder) + "/key"; }

bool MakeFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    std::string prefix = folder.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

void Report(const std::string& text) { OutputDebugStringA(("nf_dpapi: " + text + "\n").c_str()); }

// Why a key file that is there is not used; empty when it may be.
std::string RefusalOf(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return "it is not a plain file";
  if (st.st_uid != geteuid()) return "it belongs to another user";
  if (st.st_mode & 077) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return std::string("other users may read or change it (mode ") + mode + ")";
  }
  return {};
}

// The key file itself is opened, never a link, and one that others could read or replace is refused: a
// key that is not the user's alone protects nothing. Gives ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, NTE_PERM
// (refused) or NTE_BAD_KEY_STATE (there, but not a key).
DWORD ReadKey(const std::string& path, Key& key) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno == ENOENT) return ERROR_FILE_NOT_FOUND;
  std::string refusal = fd < 0 && errno == ELOOP ? "it is a link" : "";
  struct stat st{};
  if (fd >= 0 && refusal.empty()) refusal = fstat(fd, &st) == 0 ? RefusalOf(st) : "it cannot be examined";
  if (!refusal.empty()) {
    if (fd >= 0) close(fd);
    if (g_reportedRefusal != path + refusal) {
      g_reportedRefusal = path + refusal;
      Report("the data-protection key " + path + " is not used: " + refusal +
             ". Protected data cannot be read until the key file is the user's own with mode 0600 "
             "(chmod 600 " + path + ").");
    }
    return NTE_PERM;
  }
  if (fd < 0) return NTE_BAD_KEY_STATE;
  ssize_t n = read(fd, key.data(), key.size());
  unsigned char extra = 0;
  bool exact = n == static_cast<ssize_t>(key.size()) && read(fd, &extra, 1) == 0;
  close(fd);
  if (exact) return ERROR_SUCCESS;
  sodium_memzero(key.data(), key.size());
  return NTE_BAD_KEY_STATE;
}

// The user's key. With create, a missing key is made: it is written whole to a private temporary file
// (mode 0600) and linked into place, so a reader never sees half a key and two first uses agree on one
// key. A file that is there but not a usable key is never replaced.
DWORD LoadKey(bool create, Key& key) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (sodium_init() < 0) return NTE_BAD_KEY_STATE;
  std::string path = KeyPathLocked();
  DWORD found = ReadKey(path, key);
  if (found != ERROR_FILE_NOT_FOUND) return found;
  // Nothing was ever protected with a key that is not there.
  if (!create) return NTE_BAD_KEY_STATE;
  std::string folder = path.substr(0, path.rfind('/'));
  if (!MakeFolders(folder)) return NTE_BAD_KEY_STATE;
  randombytes_buf(key.data(), key.size());
  std::string temp = folder + "/key.XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back(0);
  int fd = mkstemp(name.data());
  if (fd < 0) return NTE_BAD_KEY_STATE;
  bool written = fchmod(fd, 0600) == 0 && write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
                 fsync(fd) == 0;
  close(fd);
  bool linked = written && link(name.data(), path.c_str()) == 0;
  unlink(name.data());
  if (linked) return ERROR_SUCCESS;
  sodium_memzero(key.data(), key.size());
  return ReadKey(path, key);
}

// The key for one entropy: the user's key itself, or a hash keyed with it.
Key KeyFor(const Key& userKey, const DATA_BLOB* entropy) {
  if (!entropy || entropy->cbData == 0) return userKey;
  Key derived{};
  crypto_generichash(derived.data(), derived.size(), entropy->pbData, entropy->cbData, userKey.data(), userKey.size());
  return derived;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}
}  // namespace

BOOL CryptProtectData(DATA_BLOB* in, LPCWSTR, DATA_BLOB* entropy, void*, void*, DWORD, DATA_BLOB* out) {
  if (!in || !out || (in->cbData && !in->pbData)) return Fail(ERROR_INVALID_PARAMETER);
  Key userKey{};
  if (DWORD error = LoadKey(true, userKey); error != ERROR_SUCCESS) return Fail(error);
  Key key = KeyFor(userKey, entropy);
  size_t size = kHeader + crypto_secretbox_MACBYTES + in->cbData;
  auto* blob = static_cast<unsigned char*>(LocalAlloc(LMEM_FIXED, size));
  std::memcpy(blob, kMagic, sizeof kMagic);
  unsigned char* nonce = blob + sizeof kMagic;
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(blob + kHeader, in->pbData ? in->pbData : nonce, in->cbData, nonce, key.data());
  sodium_memzero(key.data(), key.size());
  sodium_memzero(userKey.data(), userKey.size());
  out->cbData = static_cast<DWORD>(size);
  out->pbData = blob;
  return TRUE;
}

BOOL CryptUnprotectData(DATA_BLOB* in, LPWSTR* description, DATA_BLOB* entropy, void*, void*, DWORD,
                        DATA_BLOB* out) {
  if (description) *description = nullptr;
  if (!in || !out || (in->cbData && !in->pbData)) return Fail(ERROR_INVALID_PARAMETER);
  if (in->cbData < kHeader + crypto_secretbox_MACBYTES || std::memcmp(in->pbData, kMagic, sizeof kMagic) != 0) {
    return Fail(ERROR_INVALID_DATA);
  }
  Key userKey{};
  if (DWORD error = LoadKey(false, userKey); error != ERROR_SUCCESS) return Fail(error);
  Key key = KeyFor(userKey, entropy);
  size_t size = in->cbData - kHeader - crypto_secretbox_MACBYTES;
  auto* plain = static_cast<unsigned char*>(LocalAlloc(LMEM_FIXED, size));
  const unsigned char* nonce = in->pbData + sizeof kMagic;
  int opened = crypto_secretbox_open_easy(plain, in->pbData + kHeader, in->cbData - kHeader, nonce, key.data());
  sodium_memzero(key.data(), key.size());
  sodium_memzero(userKey.data(), userKey.size());
  if (opened != 0) {
    LocalFree(plain);
    return Fail(ERROR_INVALID_DATA);
  }
  out->cbData = static_cast<DWORD>(size);
  out->pbData = plain;
  return TRUE;
}

namespace nf {
void SetDataProtectionFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_folder = folder;
}

std::string DataProtectionKeyPath() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return KeyPathLocked();
}
}  // namespace nf
