// Kernel stand-in: the temporary path and temporary file names, long path names, directories, file deletion
// and moves, attributes and file search. Paths are this platform's ('/' separates levels). As on the platform
// the module was written for, a file that the host holds open cannot be deleted or replaced
// (platform/kernel/open_file_locks.h).
#pragma once

#include <string>

#include "platform/base/win_errors.h"
#include "platform/base/wintypes.h"

constexpr DWORD MAX_PATH = 260;


constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};

// Both give the length without the terminator when the text fits the buffer (in characters), else the
// size needed including the terminator; 0 on failure (last error set).
// The user's own temporary folder, ending with a separator: $TMPDIR when it names an absolute path, else
// "nf-temp-" and the user id under the shared temporary folder, made private (0700) when missing. When
// that name is taken by anything but the user's private folder (a link, a folder of another owner or one
// others may write to), a fresh folder of a unique name is made and kept for the process. 0 when none can
// be had.
DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);
// The canonical form of an existing path (links resolved); a trailing separator is kept.
DWORD GetLongPathNameW(LPCWSTR shortPath, LPWSTR longPath, DWORD bufferLength);
// Length without the terminator, or the size needed; 0 with ERROR_ENVVAR_NOT_FOUND when unset.
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);

// New directories are private to the user (mode 0700).
BOOL CreateDirectoryW(LPCWSTR path, void* securityAttributes);
// Removes an empty directory only.
BOOL RemoveDirectoryW(LPCWSTR path);
// Fails with ERROR_SHARING_VIOLATION for a file the host holds open.
BOOL DeleteFileW(LPCWSTR path);

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
// Renames a file within its file system. An existing file under the new name fails the move with
// ERROR_ALREADY_EXISTS, or with MOVEFILE_REPLACE_EXISTING is replaced in one step; a file the host holds open
// (either name) fails it with ERROR_SHARING_VIOLATION.
BOOL MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags);
// Names a file in the folder "<at most 3 characters of the prefix><hex number>.TMP" and, when unique is 0,
// makes it (empty) under a number no file has yet. The path goes into tempFileName (MAX_PATH characters);
// the result is the number, 0 on failure (last error set).
UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, LPWSTR tempFileName);
DWORD GetFileAttributesW(LPCWSTR path);
// FILE_ATTRIBUTE_READONLY takes away write permission; any other set gives the owner write permission.
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);

// The last component may hold the wildcards '*' and '?'; without them the search finds the entry itself.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE search);

namespace nf {
// Whether the user's files may be kept in this folder: a real directory (not a link) that the calling
// user owns and neither group nor others may write to. One trailing separator is ignored. When false,
// the last error says why (ERROR_PATH_NOT_FOUND when there is nothing of that name).
BOOL IsPrivateDirectory(LPCWSTR path);
// The shared temporary folder under which each user gets a folder when $TMPDIR is not set ("/tmp");
// an empty text goes back to it.
void SetSharedTempFolder(const std::string& folder);
// Search handles handed out and not yet closed.
int OpenFindHandleCount();
// The platform's error code for a POSIX errno value.
DWORD ErrorFromErrno(int error);
}  // namespace nf
