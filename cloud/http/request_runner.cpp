#include "cloud/http/request_runner.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "cloud/http/body_builders.h"
#include "cloud/http/head_helpers.h"
#include "cloud/http/http_command.h"
#include "cloud/http/request_failure.h"
#include "cloud/http/request_states.h"
#include "core/host/host_call.h"
#include "core/host/host_strings.h"
#include "core/host/progress_indicator.h"
#include "core/host/ui_helpers.h"
#include "core/lifecycle/first_use.h"
#include "platform/kernel/kernel.h"
#include "platform/win32/messages.h"
#include "res/string_ids.h"

namespace {
constexpr DWORD kReadPiece = 1024;

// The host's busy cursor for as long as the object lives.
class BusyCursor {
 public:
  BusyCursor() { CallHost<HostUiSetCursor>(CallHost<HostUiGetCursor>(kHostCursorBusy)); }
  ~BusyCursor() { EndBusyCursor(); }
};

class BusyFlag {
 public:
  explicit BusyFlag(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
  ~BusyFlag() { flag_ = before_; }

 private:
  bool& flag_;
  bool before_;
};

nf::FirstUse<CHttpRequestRunner> g_runner(u"request runner");

// The answer's Content-Length, 0 when it has none. Read as text: a length past 4 GiB must not wrap.
uint64_t AnnouncedLength(HINTERNET request) {
  WCHAR text[32] = {};
  DWORD size = sizeof text;
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, nullptr, text, &size, nullptr)) return 0;
  uint64_t length = 0;
  for (const WCHAR* c = text; *c; ++c) {
    if (*c < u'0' || *c > u'9') return 0;
    unsigned digit = static_cast<unsigned>(*c - u'0');
    if (length > (UINT64_MAX - digit) / 10) return UINT64_MAX;
    length = length * 10 + digit;
  }
  return length;
}
}  // namespace

void CloseConnectionHandles(HttpConnection& connection) {
  for (HINTERNET* handle : {&connection.m_connection, &connection.m_session, &connection.m_request}) {
    if (*handle) WinHttpCloseHandle(*handle);
    *handle = nullptr;
  }
}

CHttpRequestRunner::~CHttpRequestRunner() { CloseHandles(); }

CHttpRequestRunner& GetHttpRequestRunner() { return g_runner.Get(); }

void CHttpRequestRunner::Enter(CHttpRequestState& state) {
  m_state = &state;
  state.m_connection = m_connection.get();
}

void CHttpRequestRunner::CloseHandles() {
  HttpConnection* c = m_connection.get();
  if (!c) return;
  CloseConnectionHandles(*c);
  c->m_lastStatus = 0;
  c->m_lastError = 0;
  c->m_userCancelled = 0;
  c->m_url = nullptr;
  c->m_resendCount = 0;
  c->m_credentialPrompts = 0;
  c->m_certificateAsked = false;
  c->m_forbiddenRetries = 0;
}

bool CHttpRequestRunner::Execute(CHttpCommand* command, CHttpUrl* url, CHttpHeadHelper* headHelper,
                                 CHttpPkgBuilder* builder) {
  BusyCursor cursor;
  if (!command || !url || !headHelper || !builder) return false;
  // A run started from a message dispatched during another run would close that run's handles.
  if (m_busy) return false;
  BusyFlag busy(m_busy);

  CloseHandles();
  if (!m_connection) m_connection = std::make_unique<HttpConnection>();
  Enter(GetInitialState());
  m_connection->m_allowAuth = command->m_allowAuth;
  m_connection->m_url = url;
  headHelper->m_url = url;
  headHelper->m_command = command;

  try {
    int sent = 0;
    for (;;) {
      if (sent == 0) m_state->Open(*this, *headHelper);
      sent = m_state->Send(*this, *builder);
      if (sent != 0 && m_state->Receive(*this) != 0) break;
    }
    if (command->ResponseIsXml()) {
      auto* soap = dynamic_cast<CHttpSOAPCommand*>(command);
      return soap && ReadResponseXml(soap->m_response);
    }
    return true;
  } catch (const HttpRequestFailure&) {
    // Only the run's own signal means "the request failed"; any other exception is a fault of its own
    // and goes on to the caller (the cursor and the busy flag are restored on the way).
    HttpConnection* c = m_connection.get();
    if (!c->m_userCancelled) {
      SetHttpError(command, c->m_lastStatus, c->m_lastError);
      command->ShowError();
    }
    return false;
  }
}

// Reads until a read gives no bytes: a short read is not the end of a chunked or TLS-framed body.
bool CHttpRequestRunner::ReadBody(HostByteString out) {
  HttpConnection* c = m_connection.get();
  if (!out || !c || !c->m_request) return false;
  CallHost<HostByteStringSetChars>(out, "");
  // Only the bytes a read gives are used: the buffer needs no clearing between reads.
  std::vector<char> buffer(kReadPiece);
  for (;;) {
    DWORD read = 0;
    if (!WinHttpReadData(c->m_request, buffer.data(), kReadPiece, &read)) return false;
    if (read == 0) return true;
    HostByteString piece = CallHost<HostByteStringNewFromBuffer>(buffer.data(), static_cast<int32_t>(read));
    CallHost<HostByteStringAppend>(out, piece);
    CallHost<HostByteStringDestroy>(piece);
  }
}

bool CHttpRequestRunner::ReadResponse(HostByteString out) {
  if (m_busy) return false;
  BusyFlag busy(m_busy);
  return ReadBody(out);
}

bool CHttpRequestRunner::ReadResponseText(std::u16string& out) {
  ScopedByteString bytes;
  if (!ReadResponse(bytes.get())) return false;
  ScopedWideString text;
  CallHost<HostByteStringUtf8ToWide>(bytes.get(), text.address());
  out = text.Text();
  return true;
}

bool CHttpRequestRunner::ReadResponseXml(HostXmlNode& out) {
  ScopedByteString bytes;
  if (!ReadBody(bytes.get())) return false;
  int32_t length = CallHost<HostByteStringGetLength>(bytes.get());
  out = CallHost<HostXmlParse>(CallHost<HostByteStringGetChars>(bytes.get()), length, 0, 0);
  return out != nullptr;
}

bool CHttpRequestRunner::ReadResponseToFile(CHttpResponseFile* file, CHttpCommand* command) {
  HttpConnection* c = m_connection.get();
  if (!file || !c || !c->m_request) return false;
  if (m_busy) return false;
  BusyFlag busy(m_busy);
  BusyCursor cursor;
  if (!file->IsOpen()) return false;

  const uint64_t contentLength = AnnouncedLength(c->m_request);
  ShowProgress(kMsgDownloadingFile);
  SetProgressRange(0, contentLength ? static_cast<int64_t>(std::min<uint64_t>(contentLength, INT64_MAX)) : 100);
  ProgressIndicator& progress = GetProgressIndicator();

  // A body that breaks off is a network failure, whether the read fails or ends before the announced length.
  auto networkFailure = [command](DWORD error) {
    if (!command) return;
    SetHttpError(command, 0, static_cast<int32_t>(error));
    command->ShowError();
  };
  // Each piece is read straight into the next free part of the block, and the block goes to the file
  // when it has no room for another piece: a file write per piece would cost more than the transfer.
  auto block = std::make_unique_for_overwrite<char[]>(kDownloadFileBlock);
  size_t filled = 0;
  // A full disk must not leave a "successful" truncated file.
  auto writeBlock = [&] {
    bool written = filled == 0 || file->Write(block.get(), static_cast<uint32_t>(filled));
    filled = 0;
    return written;
  };
  bool ok = true;
  uint64_t received = 0;
  for (;;) {
    DWORD read = 0;
    if (!WinHttpReadData(c->m_request, block.get() + filled, kReadPiece, &read)) {
      DWORD error = GetLastError();
      networkFailure(error ? error : ERROR_WINHTTP_CONNECTION_ERROR);
      ok = false;
      break;
    }
    if (read == 0) break;
    filled += read;
    if (kDownloadFileBlock - filled < kReadPiece && !writeBlock()) {
      ok = false;
      break;
    }
    received += read;
    if (contentLength) {
      AdvanceProgress(read);
    } else if (progress.m_bar && CallHost<HostProgressGetPos>(progress.m_bar) <= 95) {
      AdvanceProgress(1);
    }
  }
  if (ok && !writeBlock()) ok = false;
  if (ok && received < contentLength) {
    networkFailure(ERROR_WINHTTP_CANNOT_CONNECT);
    ok = false;
  }
  CloseProgress();
  return ok;
}

CHttpRequestRunner::SavedRun CHttpRequestRunner::SetAside() {
  SavedRun saved{m_state, std::move(m_connection), m_busy};
  m_state = nullptr;
  m_busy = false;
  return saved;
}

void CHttpRequestRunner::PutBack(SavedRun saved) {
  CloseHandles();
  m_connection = std::move(saved.connection);
  m_state = saved.state;
  if (m_state) m_state->m_connection = m_connection.get();
  m_busy = saved.busy;
}

void PumpOneMessage() {
  MSG message{};
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) return;
  if (message.message == WM_CLOSE || message.message == WM_QUIT) return;
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}
