#include "cloud/drive/file_transfer.h"

#include "cloud/drive/drive_api.h"
#include "cloud/http/head_helpers.h"
#include "cloud/http/http_url.h"
#include "cloud/http/request_runner.h"
#include "core/host_call.h"
#include "platform/classlib/file.h"
#include "platform/kernel/files.h"

namespace {
// The download target as the runner writes it.
class DownloadTarget : public CHttpResponseFile {
 public:
  explicit DownloadTarget(CFile& file) : file_(file) {}
  bool IsOpen() override { return file_.IsOpen(); }
  bool Write(const void* bytes, uint32_t count) override {
    try {
      file_.Write(bytes, count);
      return true;
    } catch (const CFileException&) {
      return false;
    }
  }
  uint64_t Length() override { return file_.GetLength(); }

 private:
  CFile& file_;
};
}  // namespace

class CUploadFilePkgBuilder::FileStream : public CHttpBodyStream {
 public:
  bool Open(const std::u16string& path) {
    return file_.Open(path.c_str(), CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone) != FALSE;
  }
  bool IsOpen() const { return file_.IsOpen(); }
  uint32_t Read(void* buffer, uint32_t count) override { return IsOpen() ? file_.Read(buffer, count) : 0; }
  uint64_t Length() override { return IsOpen() ? file_.GetLength() : 0; }

 private:
  CFile file_;
};

CDownloadFileCmd::CDownloadFileCmd(CHttpUrl* url, std::u16string localPath, std::u16string authHeader)
    : CHttpCommand(url), m_localPath(std::move(localPath)), m_authHeader(std::move(authHeader)) {
  m_error = std::make_unique<HttpErrorInfo>(HttpErrorInfo{1030, 1031, 0, 0, 0});
}

void CDownloadFileCmd::Execute() {
  PumpOneMessage();
  if (RefuseUnlessDriveApi(*this)) return;
  CRPCpkgBuilder builder(CallHost<HostByteStringNew>());
  CRPCpkgHeadHelper helper(kRequestGetWithQuery, m_authHeader);
  CHttpRequestRunner& runner = GetHttpRequestRunner();
  if (!runner.Execute(this, m_url, &helper, &builder)) {
    m_failed = 1;
    return;
  }
  CFile file;
  bool written = false;
  if (file.Open(m_localPath.c_str(),
                CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::osSequentialScan)) {
    DownloadTarget target(file);
    written = runner.ReadResponseToFile(&target, this);
  }
  if (file.IsOpen()) file.Close();
  if (!written) {
    DeleteFileW(m_localPath.c_str());
    m_failed = 1;
  }
}

CUploadFileCmd::CUploadFileCmd(CHttpUrl* url, std::u16string localPath)
    : CHttpCommand(url), m_localPath(std::move(localPath)) {
  m_error = std::make_unique<HttpErrorInfo>(HttpErrorInfo{1033, 1034, 1035, 0, 0});
}

void CUploadFileCmd::Execute() {
  PumpOneMessage();
  if (RefuseUnlessDriveApi(*this)) return;
  CUploadFilePkgBuilder builder(CallHost<HostByteStringNew>(), m_localPath);
  CRPCpkgHeadHelper helper(kRequestPutWithQuery, m_authHeader);
  if (GetHttpRequestRunner().Execute(this, m_url, &helper, &builder)) {
    m_bytesSent = builder.OpenFileLength();
  } else {
    m_failed = 1;
  }
}

CUploadFilePkgBuilder::CUploadFilePkgBuilder(HostByteString body, std::u16string localPath)
    : CRPCpkgBuilder(body), m_localPath(std::move(localPath)) {}

CUploadFilePkgBuilder::~CUploadFilePkgBuilder() = default;

HttpBody CUploadFilePkgBuilder::GetBody() {
  m_file = std::make_unique<FileStream>();
  if (!m_file->Open(m_localPath)) return HttpBody{};
  return HttpBody{nullptr, m_file.get()};
}

uint64_t CUploadFilePkgBuilder::GetBodyLength() { return OpenFileLength(); }

uint64_t CUploadFilePkgBuilder::OpenFileLength() { return m_file && m_file->IsOpen() ? m_file->Length() : 0; }
