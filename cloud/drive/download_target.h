// Where a download is written: a new temporary file beside the local path, put in its place only once
// the whole body is in. So the file under the local path is never partial, a failed download leaves it as
// it was, and an existing file that the host holds open or another open keeps is neither written nor replaced.
#pragma once

#include <cstdint>
#include <string>

#include "cloud/http/request_runner.h"
#include "platform/base/wintypes.h"
#include "platform/classlib/file.h"

class CDownloadTarget : public CHttpResponseFile {
 public:
  explicit CDownloadTarget(std::u16string localPath);
  // Removes the temporary file unless it was put in place.
  ~CDownloadTarget() override;
  CDownloadTarget(const CDownloadTarget&) = delete;
  CDownloadTarget& operator=(const CDownloadTarget&) = delete;

  // Makes the temporary file; false when it cannot be made or the local file is in use (see Error).
  [[nodiscard]] bool Begin();
  // Puts the written file in place of the local path; false when it cannot (see Error).
  [[nodiscard]] bool Commit();
  // The platform error of the last failure of Begin or Commit (ERROR_SHARING_VIOLATION: in use).
  DWORD Error() const { return m_error; }

  bool IsOpen() override { return m_file.IsOpen(); }
  bool Write(const void* bytes, uint32_t count) override;
  uint64_t Length() override { return m_file.GetLength(); }

 private:
  // Holds an existing local file alone until it is replaced; true when there is none.
  bool GuardExisting();
  bool Fail();

  std::u16string m_localPath;
  std::u16string m_tempPath;
  CFile m_file;
  CFile m_guard;
  DWORD m_error = 0;
  bool m_committed = false;
};
