/*
 * Begin takes hold of an existing local file and opens a temporary file in the same folder, Write
 * fills that file, and Commit closes it and moves it over the local path. The guard handle is
 * released only after the move, or with the object. Without a successful Commit, the destructor
 * deletes the temporary file.
 */
#include "cloud/drive/download_target.h"

#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"

namespace {
constexpr const char16_t* kTempPrefix = u"nfd";

// "/a/b.pdf" gives "/a", "/b.pdf" gives "/", and a bare "b.pdf" gives ".".
std::u16string FolderOf(const std::u16string& path) {
  const size_t slash = path.rfind(u'/');
  if (slash == std::u16string::npos) return u".";
  return slash == 0 ? u"/" : path.substr(0, slash);
}
}  // namespace

CDownloadTarget::CDownloadTarget(std::u16string localPath) : m_localPath(std::move(localPath)) {}

CDownloadTarget::~CDownloadTarget() {
  m_file.Close();
  if (!m_committed && !m_tempPath.empty()) DeleteFileW(m_tempPath.c_str());
}

bool CDownloadTarget::Fail() {
  // Call this straight after the failing step, because a later platform call may overwrite the
  // last error.
  m_error = GetLastError();
  return false;
}

bool CDownloadTarget::GuardExisting() {
  // Commit calls this a second time; a guard held since Begin is kept as it is.
  if (m_guard.IsOpen()) return true;
  const DWORD attributes = GetFileAttributesW(m_localPath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // Opened without modeCreate: the existing bytes stay as they are until the new file replaces them.
  return m_guard.Open(m_localPath.c_str(), CFile::modeWrite | CFile::shareExclusive) != FALSE;
}

bool CDownloadTarget::Begin() {
  if (!GuardExisting()) return Fail();
  WCHAR temp[MAX_PATH] = {};
  // With 0 as the number, the call picks an unused name and creates the empty file, which the open
  // below then truncates.
  if (GetTempFileNameW(FolderOf(m_localPath).c_str(), kTempPrefix, 0, temp) == 0) return Fail();
  m_tempPath = temp;
  const UINT flags =
      CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary | CFile::osSequentialScan;
  if (!m_file.Open(m_tempPath.c_str(), flags)) return Fail();
  return true;
}

bool CDownloadTarget::Write(const void* bytes, uint32_t count) {
  try {
    m_file.Write(bytes, count);
    return true;
  } catch (const CFileException&) {
    return false;
  }
}

bool CDownloadTarget::Commit() {
  if (!m_file.IsOpen()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return Fail();
  }
  m_file.Close();
  // A file may have appeared under the local path while the body came in.
  if (!GuardExisting()) return Fail();
  if (!MoveFileExW(m_tempPath.c_str(), m_localPath.c_str(), MOVEFILE_REPLACE_EXISTING)) return Fail();
  // From here on the destructor must not delete by the temporary name.
  m_committed = true;
  m_guard.Close();
  return true;
}
