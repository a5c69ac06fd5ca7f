// Moving file contents between a local file and Drive, with the host's progress bar.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cloud/http/body_builders.h"
#include "cloud/http/http_command.h"

class CFile;

class CDownloadFileCmd : public CHttpCommand {
 public:
  CDownloadFileCmd(CHttpUrl* url, std::u16string localPath, std::u16string authHeader);
  void Execute() override;
  std::u16string GetLocalPath() const { return m_localPath; }

  std::u16string m_localPath;
  std::u16string m_authHeader;
  // Why the local file could not be written or put in place (ERROR_SHARING_VIOLATION: it is in use); 0 otherwise.
  DWORD m_fileError = 0;
};

class CUploadFileCmd : public CHttpCommand {
 public:
  CUploadFileCmd(CHttpUrl* url, std::u16string localPath);
  void Execute() override;
  void ShowError() override { CHttpErrorHandler::ShowError(); }

  std::u16string m_localPath;
  uint64_t m_bytesSent = 0;
  std::u16string m_authHeader;
};

// Streams a local file; each send opens it again, so a request sent again starts from the file's start.
class CUploadFilePkgBuilder : public CRPCpkgBuilder {
 public:
  CUploadFilePkgBuilder(HostByteString body, std::u16string localPath);
  ~CUploadFilePkgBuilder() override;
  bool IsStream() override { return true; }
  HttpBody GetBody() override;
  uint64_t GetBodyLength() override;
  // The open file's length, 0 when it is not open.
  uint64_t OpenFileLength();

 private:
  class FileStream;
  std::unique_ptr<FileStream> m_file;
  std::u16string m_localPath;
};
