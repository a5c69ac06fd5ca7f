// CFile and CFileFind over the POSIX file system. Paths are the platform's (UTF-16, '/' separated).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

using ULONGLONG = uint64_t;
using LONGLONG = int64_t;

// A failed open, read or write; m_lOsError is the platform's error code (ERROR_SHARING_VIOLATION and so on).
class CFileException {
 public:
  explicit CFileException(int error) : m_lOsError(error) {}
  int m_lOsError;
};

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
    osNoBuffer = 0x10000,
    osWriteThrough = 0x20000,
    osRandomAccess = 0x40000,
    osSequentialScan = 0x80000,
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile() = default;
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Share modes are kept as advisory locks: exclusive and deny-write opens lock the file for writing
  // or reading, and a conflicting open fails, as on the platform; so does an open for writing of a file
  // the host holds open. A refused open changes nothing (modeCreate truncates only once it is allowed).
  // A failure sets the last error and, when given, the exception's code.
  virtual BOOL Open(LPCWSTR path, UINT flags, CFileException* error = nullptr);
  virtual UINT Read(void* buffer, UINT count);
  // Throws CFileException when the bytes cannot all be written.
  virtual void Write(const void* buffer, UINT count);
  virtual ULONGLONG GetLength() const;
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  virtual void Close();
  void Abort();
  std::u16string GetFilePath() const { return m_path; }
  bool IsOpen() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
  std::u16string m_path;
};

// A search of one folder by a name pattern with '*' and '?' in the last part; as in the library,
// FindNextFile must be called before the first match is read.
class CFileFind {
 public:
  CFileFind() = default;
  virtual ~CFileFind() = default;
  BOOL FindFile(LPCWSTR pattern = nullptr);
  BOOL FindNextFile();
  void Close();
  std::u16string GetFileName() const;
  std::u16string GetFilePath() const;
  BOOL IsDirectory() const;
  BOOL IsDots() const;
  ULONGLONG GetLength() const;

 private:
  std::vector<std::filesystem::path> m_matches;
  size_t m_next = 0;
  std::filesystem::path m_current;
};
