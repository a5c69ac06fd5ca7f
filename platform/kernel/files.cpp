/*
 * Carries out Windows-style file calls on a POSIX system: UTF-16 paths become UTF-8, a POSIX call
 * does the work, and a failure is left in the last error, often translated by ErrorFromErrno. A
 * search collects its matches up front in a FindState, which the handle owns from FindFirstFileW
 * until FindClose. Temporary paths come from TMPDIR or from a per-user folder whose owner and mode
 * are checked; the state behind that choice is shared under g_tempMutex.
 */
#include "platform/kernel/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/utf.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/open_file_locks.h"

namespace {
std::atomic<int> g_openFinds{0};

// A null path becomes an empty one, which callers either refuse themselves or let the system call
// reject.
std::string Narrow(LPCWSTR text) { return nf::Utf16ToUtf8(text ? std::u16string(text) : std::u16string()); }

using nf::ErrorFromErrno;

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Copies text into a caller's buffer by the platform's rule for text results.
DWORD CopyOut(const std::u16string& text, LPWSTR buffer, DWORD length) {
  // A missing or short buffer stays untouched and the result counts the terminator; success does
  // not count it. For 5 characters, length 5 returns 6, while length 6 writes the text and returns
  // 5. A result below length therefore means the text was copied.
  if (!buffer || length <= text.size()) return static_cast<DWORD>(text.size() + 1);
  text.copy(buffer, text.size());
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

bool IsDirectory(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The offset is the number of seconds from 1601 to 1970, so a time of 0 becomes 116444736000000000
// ticks, split into low and high halves.
FILETIME ToFileTime(const struct timespec& ts) {
  // 100-nanosecond intervals since 1601-01-01.
  uint64_t ticks = (static_cast<uint64_t>(ts.tv_sec) + 11644473600ULL) * 10000000ULL + ts.tv_nsec / 100;
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// Expects st from a stat that followed links, so the directory and read-only flags describe the
// target. A separate lstat adds the link flag, and FILE_ATTRIBUTE_NORMAL is given only when no
// other flag applies.
DWORD AttributesOf(const std::string& path, const struct stat& st) {
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  struct stat link{};
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

bool FillFindData(const std::string& path, const std::string& name, WIN32_FIND_DATAW* data) {
  struct stat st{};
  // The lstat fallback keeps a link whose target is gone in the listing, described by the link
  // itself.
  if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) return false;
  std::u16string wide = nf::Utf8ToUtf16(name);
  // The name must fit cFileName with its terminator; FindNextFileW skips an entry refused here.
  if (wide.size() >= MAX_PATH) return false;
  *data = WIN32_FIND_DATAW{};
  data->dwFileAttributes = AttributesOf(path, st);
  // This is the inode's change time, which also moves when the mode or owner changes, not a time
  // of birth.
  data->ftCreationTime = ToFileTime(st.st_ctim);
  data->ftLastAccessTime = ToFileTime(st.st_atim);
  data->ftLastWriteTime = ToFileTime(st.st_mtim);
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  wide.copy(data->cFileName, wide.size());
  return true;
}

// '*' any run of characters, '?' one character; names compare exactly.
bool WildcardMatch(const char* pattern, const char* name) {
  if (*pattern == 0) return *name == 0;
  // A star either matches nothing more or takes one character and stays. For "a*c" and "abc", the
  // star first tries "c" against "bc", then takes 'b', and "c" matches.
  if (*pattern == '*') return WildcardMatch(pattern + 1, name) || (*name && WildcardMatch(pattern, name + 1));
  if (*name == 0) return false;
  return (*pattern == '?' || *pattern == *name) && WildcardMatch(pattern + 1, name + 1);
}

// The matches of one search and the position of the next one to report. The list is fixed when the
// search starts, but each entry's details are read only when it is reported.
struct FindState {
  std::vector<std::pair<std::string, std::string>> found;  // path, name
  size_t next = 0;
};

// Guards the three strings below; UserTempFolder holds it throughout, so concurrent calls agree on
// one folder.
std::mutex g_tempMutex;
std::string g_sharedTemp;  // empty: /tmp
// The fresh folder made when the user's own name under this shared folder was taken.
std::string g_freshTempShared;
std::string g_freshTemp;

// A lone "/" is kept, while "/a//" becomes "/a".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Tells whether path is a directory of the effective user that neither group nor others can write
// to. Because lstat is used, a link is denied even when its target would qualify. Read access for
// others is accepted, so mode 0755 passes and 0775 does not.
DWORD PrivateDirectoryError(const std::string& path) {
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno);
  }
  bool usable = S_ISDIR(st.st_mode) && st.st_uid == geteuid() && !(st.st_mode & (S_IWGRP | S_IWOTH));
  return usable ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

// The user's own folder under the shared one, made or kept at mode 0700. It is opened without following
// a link, so a link or a folder someone else made in its place is never taken for it.
bool UseOwnTempFolder(const std::string& own) {
  // An existing name is no failure yet; the checks on the opened folder decide whether it can be
  // used.
  if (mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return false;
  int fd = open(own.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  // Owner and mode are examined and changed through the descriptor, so they concern the folder
  // that was opened even if the name is replaced meanwhile.
  bool ours = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
  if (ours && (st.st_mode & 07777) != 0700) ours = fchmod(fd, 0700) == 0;
  close(fd);
  return ours;
}

std::string UserTempFolder() {
  std::lock_guard<std::mutex> lock(g_tempMutex);
  const std::string shared = g_sharedTemp.empty() ? "/tmp" : WithoutTrailingSlash(g_sharedTemp);
  // The root is special only to avoid a double slash: user 1000 gets "/nf-temp-1000" there and
  // "/tmp/nf-temp-1000" under /tmp.
  const std::string own = (shared == "/" ? "" : shared) + "/nf-temp-" + std::to_string(geteuid());
  if (UseOwnTempFolder(own)) return own;
  // The earlier substitute is reused only for the same shared folder and while it is still
  // private. Without this, each call would create another folder as long as the usual name is
  // taken.
  if (g_freshTempShared == shared && !g_freshTemp.empty() && PrivateDirectoryError(g_freshTemp) == ERROR_SUCCESS) {
    return g_freshTemp;
  }
  // mkdtemp replaces the X characters in place, so it needs a writable, terminated copy.
  std::vector<char> name(own.begin(), own.end());
  for (char c : std::string("-XXXXXX")) name.push_back(c);
  name.push_back(0);
  if (!mkdtemp(name.data())) return {};  // mode 0700
  g_freshTempShared = shared;
  g_freshTemp = name.data();
  const std::string report = "nf_kernel: the temporary folder " + own +
                             " is not this user's private folder and is not used; using " + g_freshTemp + "\n";
  OutputDebugStringA(report.c_str());
  return g_freshTemp;
}
}  // namespace

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
  const char* tmp = std::getenv("TMPDIR");
  // A relative TMPDIR is ignored, as its meaning would change with the working directory.
  std::string path = tmp && tmp[0] == '/' ? tmp : UserTempFolder();
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  if (path.back() != '/') path.push_back('/');
  return CopyOut(nf::Utf8ToUtf16(path), buffer, bufferLength);
}

DWORD GetLongPathNameW(LPCWSTR shortPath, LPWSTR longPath, DWORD bufferLength) {
  std::string path = Narrow(shortPath);
  if (path.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // realpath makes the path absolute and resolves links, so it succeeds only for something that
  // exists. The buffer it allocates is released with free.
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) {
    SetLastError(ErrorFromErrno(errno));
    return 0;
  }
  std::string result = resolved.get();
  // realpath drops a trailing slash, so the caller's is put back.
  if (path.back() == '/' && result.back() != '/') result.push_back('/');
  return CopyOut(nf::Utf8ToUtf16(result), longPath, bufferLength);
}

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  const char* value = std::getenv(Narrow(name).c_str());
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  // A variable that is set but empty also returns 0 when the buffer has room; only the missing one
  // sets ERROR_ENVVAR_NOT_FOUND.
  return CopyOut(nf::Utf8ToUtf16(value), buffer, size);
}

BOOL CreateDirectoryW(LPCWSTR path, void*) {
  if (mkdir(Narrow(path).c_str(), 0700) != 0) {
    // For mkdir, ENOENT means that a parent is missing, hence the path error instead of the file
    // error.
    return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
  }
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path) {
  if (rmdir(Narrow(path).c_str()) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR path) {
  std::string narrow = Narrow(path);
  struct stat st{};
  // lstat looks at the name itself, so a link to a directory can be deleted as a link.
  if (lstat(narrow.c_str(), &st) != 0) return Fail(ErrorFromErrno(errno));
  if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  // unlink would succeed on a file in use, so the sharing rule has to be enforced beforehand.
  if (nf::IsFileHeldOpen(path)) return Fail(ERROR_SHARING_VIOLATION);
  if (unlink(narrow.c_str()) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

BOOL MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags) {
  std::string from = Narrow(existingName);
  std::string to = Narrow(newName);
  if (from.empty() || to.empty()) return Fail(ERROR_INVALID_PARAMETER);
  struct stat st{};
  if (lstat(from.c_str(), &st) != 0) return Fail(ErrorFromErrno(errno));
  // With lstat, even a link that leads nowhere counts as an existing target. rename would replace
  // it silently, so the flag is checked first.
  bool replacing = lstat(to.c_str(), &st) == 0;
  if (replacing && !(flags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS);
  // Both ends matter, because a replaced target disappears just as a deleted file does.
  if (nf::IsFileHeldOpen(existingName) || (replacing && nf::IsFileHeldOpen(newName))) {
    return Fail(ERROR_SHARING_VIOLATION);
  }
  if (rename(from.c_str(), to.c_str()) != 0) return Fail(errno == EISDIR ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno));
  return TRUE;
}

// A nonzero unique only builds the name and creates nothing. Zero searches for an unused number,
// creates an empty file under it and returns that number. 0 is returned for failure.
UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, LPWSTR tempFileName) {
  std::string folder = Narrow(pathName);
  if (folder.empty() || !tempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (folder.back() != '/') folder.push_back('/');
  // At most three UTF-16 units of the prefix are used: "report" and number 31 give "rep1F.TMP".
  std::u16string prefix = prefixString ? std::u16string(prefixString).substr(0, 3) : std::u16string();
  auto nameOf = [&](UINT number) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", number);
    return folder + nf::Utf16ToUtf8(prefix) + hex + ".TMP";
  };
  auto copyOut = [&](const std::string& path) {
    std::u16string wide = nf::Utf8ToUtf16(path);
    if (wide.size() >= MAX_PATH) return false;
    wide.copy(tempFileName, wide.size());
    tempFileName[wide.size()] = 0;
    return true;
  };
  if (unique != 0) {
    if (!copyOut(nameOf(unique))) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return 0;
    }
    return unique;
  }
  // A start that differs between processes and calls; numbers run through 16 bits, never 0.
  static std::atomic<UINT> calls{0};
  struct timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  UINT start = static_cast<UINT>(now.tv_nsec / 1000 + getpid() + calls++);
  for (UINT step = 0; step < 0xFFFF; ++step) {
    // Gives 1 to 65535 and wraps around: from a start of 65534 the first numbers are 65535, 1, 2.
    // The loop's 65535 steps thus try each number once.
    UINT number = (start + step) % 0xFFFF + 1;
    std::string path = nameOf(number);
    // Checked before creating the file, so the copyOut after it cannot fail and leave a file
    // behind whose name the caller never learns.
    if (nf::Utf8ToUtf16(path).size() >= MAX_PATH) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return 0;
    }
    // O_EXCL makes the test for an existing name and the creation one step, so two callers cannot
    // get the same file.
    int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
      return 0;
    }
    close(fd);
    copyOut(path);
    return number;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

DWORD GetFileAttributesW(LPCWSTR path) {
  std::string narrow = Narrow(path);
  struct stat st{};
  // Links are followed, so a link without a target fails here although a search still lists it.
  if (stat(narrow.c_str(), &st) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(narrow, st);
}

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
  std::string narrow = Narrow(path);
  struct stat st{};
  if (stat(narrow.c_str(), &st) != 0) return Fail(ErrorFromErrno(errno));
  mode_t mode = st.st_mode & 07777;
  // Only the read-only flag has an effect. Setting it takes write access from everyone, clearing
  // it gives write access back to the owner alone: 0664 becomes 0444, then 0644.
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  if (chmod(narrow.c_str(), mode) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
  std::string path = Narrow(pattern);
  if (path.empty() || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  size_t slash = path.rfind('/');
  // "a*" searches ".", "/a*" searches "/", and "/d/a*" searches "/d".
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  auto state = std::make_unique<FindState>();
  // Without a wildcard the name is looked up directly and the folder is not read. A pattern ending
  // in a slash has an empty name and finds nothing.
  if (name.find_first_of("*?") == std::string::npos) {
    struct stat st{};
    if (!name.empty() && lstat(path.c_str(), &st) == 0) state->found.emplace_back(path, name);
  } else if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      // The entries "." and ".." are not filtered out, so "*" reports them too.
      if (WildcardMatch(name.c_str(), entry->d_name)) {
        std::string child = folder == "/" ? "/" + std::string(entry->d_name) : folder + "/" + entry->d_name;
        state->found.emplace_back(child, entry->d_name);
      }
    }
    closedir(dir);
  } else if (!IsDirectory(folder)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // From here the raw handle owns the state, so the failure path below must delete it.
  HANDLE handle = state.release();
  // The first result comes from the same step as later ones; its ERROR_NO_MORE_FILES is then
  // replaced, since nothing was found at all.
  if (!FindNextFileW(handle, data)) {
    delete static_cast<FindState*>(handle);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  ++g_openFinds;
  return handle;
}

BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data) {
  if (!search || search == INVALID_HANDLE_VALUE || !data) return Fail(ERROR_INVALID_HANDLE);
  auto* state = static_cast<FindState*>(search);
  // Entries that vanished since the listing, or whose names are too long, are passed over instead
  // of ending the search.
  while (state->next < state->found.size()) {
    const auto& [path, name] = state->found[state->next++];
    if (FillFindData(path, name, data)) return TRUE;
  }
  return Fail(ERROR_NO_MORE_FILES);
}

// To be called once for each successful FindFirstFileW; the handle is dead afterwards, and the
// count of open searches drops.
BOOL FindClose(HANDLE search) {
  if (!search || search == INVALID_HANDLE_VALUE) return Fail(ERROR_INVALID_HANDLE);
  delete static_cast<FindState*>(search);
  --g_openFinds;
  return TRUE;
}

namespace nf {
BOOL IsPrivateDirectory(LPCWSTR path) {
  // The slash must go, because lstat on "link/" would follow the link and examine its target.
  std::string narrow = WithoutTrailingSlash(Narrow(path));
  if (narrow.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  DWORD error = PrivateDirectoryError(narrow);
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

// Applies from the next UserTempFolder call. A substitute folder remembered for another shared
// folder may stay, as its origin is compared before reuse.
void SetSharedTempFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_tempMutex);
  g_sharedTemp = folder;
}

int OpenFindHandleCount() { return g_openFinds; }

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EBUSY:
    case EWOULDBLOCK:
      return ERROR_SHARING_VIOLATION;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    // Codes without an entry, such as EACCES, EPERM or EXDEV from a rename across file systems,
    // are all reported as access denied.
    default:
      return ERROR_ACCESS_DENIED;
  }
}
}  // namespace nf
