/*
 * Opens, reads, writes and searches files through POSIX calls behind the class library's
 * interface. CFile holds one descriptor in m_fd, where -1 means closed. Open sets it only after
 * the sharing and truncation steps have succeeded, and the other methods test it first. Failures
 * become platform error codes, returned by Open and thrown by Read, Write and Seek. CFileFind
 * collects its matches in FindFile, and FindNextFile then steps m_current through them for the
 * getters.
 */
#include "platform/classlib/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/utf.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/open_file_locks.h"

namespace {
// A null path becomes an empty one, which open refuses as not found.
std::string NativePath(LPCWSTR path) { return nf::Utf16ToUtf8(std::u16string_view(path ? path : u"")); }

// Matches the whole name, ignoring ASCII case, by recursion on the rest of both strings. With
// pattern "a*c" and name "ABC", 'a' takes 'A', the star first tries to take nothing and fails on
// 'B', then takes 'B' and "c" meets "C".
bool Matches(std::u16string_view pattern, std::u16string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == u'*') {
    // The bound is inclusive so that a star can also swallow the whole rest, which lets a trailing
    // star match.
    for (size_t skip = 0; skip <= name.size(); ++skip) {
      if (Matches(pattern.substr(1), name.substr(skip))) return true;
    }
    return false;
  }
  if (name.empty()) return false;
  if (pattern[0] != u'?' && nf::AsciiLower(pattern[0]) != nf::AsciiLower(name[0])) return false;
  return Matches(pattern.substr(1), name.substr(1));
}
}  // namespace

CFile::~CFile() { Close(); }

BOOL CFile::Open(LPCWSTR path, UINT flags, CFileException* error) {
  // Any earlier file is closed first, so a failed Open leaves the object closed.
  Close();
  auto fail = [error](DWORD code) {
    SetLastError(code);
    if (error) *error = CFileException(static_cast<int>(code));
    return FALSE;
  };
  // modeRead is 0 and cannot be tested as a bit, so reading is what remains when neither write
  // flag is set.
  const bool writes = (flags & (modeWrite | modeReadWrite)) != 0;
  // The host opens its documents denying writers.
  if (writes && nf::IsFileHeldOpen(path ? path : u"")) return fail(ERROR_SHARING_VIOLATION);
  int mode = (flags & modeReadWrite) ? O_RDWR : (flags & modeWrite) ? O_WRONLY : O_RDONLY;
  // Truncation waits for the sharing check: a refused open must leave the file as it was.
  if (flags & modeCreate) mode |= O_CREAT;
  mode |= O_CLOEXEC;
  // The 0644 permissions count only when the call creates the file, and the process umask still
  // narrows them.
  const int fd = ::open(NativePath(path).c_str(), mode, 0644);
  if (fd < 0) return fail(nf::ErrorFromErrno(errno));
  // Share modes are values in one field, not single bits: shareDenyRead (0x30) contains the bits
  // of both shareExclusive and shareDenyWrite. They must be masked and compared whole. shareCompat
  // and shareDenyNone take no lock.
  const UINT share = flags & 0x70;
  if (share == shareExclusive || share == shareDenyWrite || share == shareDenyRead) {
    // Writers and exclusive openers hold the file alone; others only keep writers out.
    const int lock = (share == shareExclusive || writes) ? LOCK_EX : LOCK_SH;
    // LOCK_NB makes a conflict fail at once instead of waiting. The lock belongs to the open file,
    // so it lasts until m_fd is closed.
    if (::flock(fd, lock | LOCK_NB) != 0) {
      // Saved before close, which may overwrite errno.
      const int cause = errno;
      ::close(fd);
      return fail(cause == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : nf::ErrorFromErrno(cause));
    }
  }
  // An empty file is left alone: truncating it anyway makes the file system flush the new contents on close.
  struct stat st {};
  // If fstat fails the size is unknown, so truncation is still tried.
  if ((flags & modeCreate) && !(flags & modeNoTruncate) && (::fstat(fd, &st) != 0 || st.st_size != 0) &&
      ::ftruncate(fd, 0) != 0) {
    const int cause = errno;
    ::close(fd);
    return fail(nf::ErrorFromErrno(cause));
  }
#ifdef POSIX_FADV_SEQUENTIAL
  // Only a read-ahead hint, so its result does not matter.
  if (flags & osSequentialScan) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  m_fd = fd;
  m_path = path ? path : u"";
  return TRUE;
}

// Keeps reading until count bytes have arrived or the file ends, so a short result means end of
// file. With 60 bytes left and a count of 100, one read may give 60, the next gives 0, and 60 is
// returned.
UINT CFile::Read(void* buffer, UINT count) {
  if (m_fd < 0) throw CFileException(static_cast<int>(ERROR_INVALID_HANDLE));
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(m_fd, static_cast<char*>(buffer) + done, count - done);
    // A signal interrupted the call before any data moved, so the same request is repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw CFileException(static_cast<int>(nf::ErrorFromErrno(errno)));
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<UINT>(done);
}

// Repeats partial writes until all bytes are out. When it throws, earlier parts may already be in
// the file.
void CFile::Write(const void* buffer, UINT count) {
  if (m_fd < 0) throw CFileException(static_cast<int>(ERROR_INVALID_HANDLE));
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(m_fd, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // errno is set only for a negative result; a write that makes no progress is reported as a
    // full disk.
    if (n <= 0) throw CFileException(static_cast<int>(n < 0 ? nf::ErrorFromErrno(errno) : ERROR_DISK_FULL));
    done += static_cast<size_t>(n);
  }
}

// Asks for the size without moving the file position. A closed file and a failed query both give
// 0.
ULONGLONG CFile::GetLength() const {
  struct stat st {};
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return 0;
  return static_cast<ULONGLONG>(st.st_size);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (m_fd < 0) throw CFileException(static_cast<int>(ERROR_INVALID_HANDLE));
  // Any value other than end or current counts from the beginning.
  const off_t at = ::lseek(m_fd, static_cast<off_t>(offset), from == end ? SEEK_END : from == current ? SEEK_CUR : SEEK_SET);
  if (at < 0) throw CFileException(static_cast<int>(nf::ErrorFromErrno(errno)));
  return static_cast<ULONGLONG>(at);
}

// May be called repeatedly, since m_fd is reset to -1. m_path is kept, so GetFilePath still
// answers afterwards.
void CFile::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

void CFile::Abort() { Close(); }

BOOL CFileFind::FindFile(LPCWSTR pattern) {
  Close();
  // A null pattern lists the current folder.
  std::u16string text = pattern ? pattern : u"*";
  for (auto& c : text) {
    if (c == u'\\') c = u'/';
  }
  const size_t slash = text.rfind(u'/');
  // Splits at the last slash: "docs\*.txt" gives folder "docs" and name "*.txt". A slash in first
  // place must stay as "/", because cutting it off would leave an empty folder.
  const std::u16string folder = slash == std::u16string::npos ? u"." : (slash == 0 ? u"/" : text.substr(0, slash));
  const std::u16string name = slash == std::u16string::npos ? text : text.substr(slash + 1);
  std::error_code ec;
  const std::filesystem::path base(nf::Utf16ToUtf8(folder));
  if (name.find_first_of(u"*?") == std::u16string::npos) {
    const auto exact = base / nf::Utf16ToUtf8(name);
    // Without wildcards there is at most one match, so the folder need not be listed.
    if (std::filesystem::exists(exact, ec)) m_matches.push_back(exact);
  } else {
    // With the error code passed, a folder that cannot be opened yields no matches instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
      if (Matches(name, nf::Utf8ToUtf16(entry.path().filename().string()))) m_matches.push_back(entry.path());
    }
  }
  return m_matches.empty() ? FALSE : TRUE;
}

// Loads the next match and tells whether more follow, so the last match is loaded by a call
// returning FALSE. With two matches the calls return TRUE, then FALSE; a caller must handle the
// current match before ending its loop.
BOOL CFileFind::FindNextFile() {
  if (m_next >= m_matches.size()) return FALSE;
  m_current = m_matches[m_next++];
  return m_next < m_matches.size() ? TRUE : FALSE;
}

void CFileFind::Close() {
  m_matches.clear();
  m_next = 0;
  m_current.clear();
}

std::u16string CFileFind::GetFileName() const { return nf::Utf8ToUtf16(m_current.filename().string()); }
std::u16string CFileFind::GetFilePath() const { return nf::Utf8ToUtf16(m_current.string()); }

BOOL CFileFind::IsDirectory() const {
  std::error_code ec;
  return std::filesystem::is_directory(m_current, ec) ? TRUE : FALSE;
}

// Folder listing skips "." and "..", so this is true only when the pattern itself named one of
// them.
BOOL CFileFind::IsDots() const {
  const auto name = m_current.filename().string();
  return (name == "." || name == "..") ? TRUE : FALSE;
}

// Reads the size at the time of the call, not of the search; an error, such as a file since
// removed, gives 0.
ULONGLONG CFileFind::GetLength() const {
  std::error_code ec;
  const auto size = std::filesystem::file_size(m_current, ec);
  return ec ? 0 : static_cast<ULONGLONG>(size);
}
