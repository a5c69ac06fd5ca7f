#include "cloud/drive/file_transfer.h"

#include "cloud/drive/download_target.h"
#include "cloud/drive/drive_api.h"
#include "cloud/drive/json_reader.h"
#include "cloud/http/head_helpers.h"
#include "cloud/http/http_url.h"
#include "cloud/http/request_runner.h"
#include "core/host/host_call.h"
#include "platform/classlib/file.h"
#include "res/string_ids.h"

namespace {
// The Drive file an upload address names: its last path part (Drive IDs need no escapes).
std::u16string UploadTargetId(const CHttpUrl& url) {
  std::u16string path = url.GetPath();
  return path.substr(path.rfind(u'/') + 1);
}

// Drive answers a media upload with the file's resource: only that, for the target and with the size
// sent, says the new content is stored.
constexpr std::u16string_view kGoogleAppsPrefix = u"application/vnd.google-apps.";
constexpr std::u16string_view kGoogleFolderType = u"application/vnd.google-apps.folder";

bool IsStoredFile(const std::u16string& answer, const std::u16string& fileId, uint64_t size) {
  JsonAnswer json(answer, false);
  if (!json.ok() || !cJSON_IsObject(json.root()) || fileId.empty()) return false;
  std::u16string id, mimeType;
  ReadJsonText(json.root(), "id", id);
  if (id != fileId) return false;
  const cJSON* fileSize = JsonMember(json.root(), "fileSize");
  // A Google document, spreadsheet or presentation takes the upload in as its content and has no size
  // of its own to compare.
  ReadJsonText(json.root(), "mimeType", mimeType);
  if (!fileSize) return mimeType.starts_with(kGoogleAppsPrefix) && mimeType != kGoogleFolderType;
  return JsonInteger64(fileSize) >= 0 && static_cast<uint64_t>(JsonInteger64(fileSize)) == size;
}
}  // namespace

class CUploadFilePkgBuilder::FileStream : public CHttpBodyStream {
 public:
  bool Open(const std::u16string& path) {
    return file_.Open(path.c_str(), CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone) != FALSE;
  }
  bool IsOpen() const { return file_.IsOpen(); }
  // A read that fails ends the stream early: fewer bytes than announced fail the request.
  uint32_t Read(void* buffer, uint32_t count) override {
    if (!IsOpen()) return 0;
    try {
      return file_.Read(buffer, count);
    } catch (const CFileException&) {
      return 0;
    }
  }
  uint64_t Length() override { return IsOpen() ? file_.GetLength() : 0; }

 private:
  CFile file_;
};

CDownloadFileCmd::CDownloadFileCmd(CHttpUrl* url, std::u16string localPath, std::u16string authHeader)
    : CHttpCommand(url), m_localPath(std::move(localPath)), m_authHeader(std::move(authHeader)) {
  m_error = std::make_unique<HttpErrorInfo>(
      HttpErrorInfo{kMsgDownloadNetworkError, kMsgDownloadServerError, 0, 0, 0});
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
  CDownloadTarget target(m_localPath);
  if (!target.Begin() || !runner.ReadResponseToFile(&target, this) || !target.Commit()) {
    m_fileError = target.Error();
    m_failed = 1;
  }
}

CUploadFileCmd::CUploadFileCmd(CHttpUrl* url, std::u16string localPath)
    : CHttpCommand(url), m_localPath(std::move(localPath)) {
  m_error = std::make_unique<HttpErrorInfo>(
      HttpErrorInfo{kMsgUploadNetworkError, kMsgUploadServerError, kMsgUploadUnknownError, 0, 0});
}

void CUploadFileCmd::Execute() {
  PumpOneMessage();
  if (RefuseUnlessDriveApi(*this)) return;
  CUploadFilePkgBuilder builder(CallHost<HostByteStringNew>(), m_localPath);
  CRPCpkgHeadHelper helper(kRequestPutWithQuery, m_authHeader);
  CHttpRequestRunner& runner = GetHttpRequestRunner();
  if (!runner.Execute(this, m_url, &helper, &builder)) {
    m_failed = 1;
    return;
  }
  const uint64_t sent = builder.OpenFileLength();
  std::u16string answer;
  if (!runner.ReadResponseText(answer) || !IsStoredFile(answer, UploadTargetId(*m_url), sent)) {
    // A success status alone (an empty 204, a proxy's page) does not mean Drive kept the content.
    m_failed = 1;
    ShowInfo();
    m_shown = 1;
    return;
  }
  m_bytesSent = sent;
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
