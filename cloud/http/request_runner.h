// The request runner: performs the request of one command on WinHTTP, synchronously, through a small
// state machine, and reads the answer afterwards. One runner serves the whole process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/winhttp/winhttp.h"
#include "sdk/host_types.h"

class CHttpCommand;
class CHttpUrl;
class CHttpHeadHelper;
class CHttpPkgBuilder;
class CHttpRequestState;

// A download gathers its 1024-byte pieces into blocks of at most this size before writing them to the file.
constexpr size_t kDownloadFileBlock = 64 * 1024;

// Bounds on what one run retries; past them the run fails with its last status and error.
constexpr int kMaxResends = 3;
constexpr int kMaxCredentialPrompts = 3;
constexpr int kMaxForbiddenRetries = 1;
constexpr int kMaxSilentPromptFailures = 3;

struct HttpConnection {
  HINTERNET m_session = nullptr;
  HINTERNET m_connection = nullptr;
  HINTERNET m_request = nullptr;
  int32_t m_lastStatus = 0;
  int32_t m_lastError = 0;
  unsigned char m_userCancelled = 0;
  CHttpUrl* m_url = nullptr;
  int32_t m_resendCount = 0;
  unsigned char m_allowAuth = 1;
  // Counted per run for the bounds above.
  int m_credentialPrompts = 0;
  bool m_certificateAsked = false;
  int m_forbiddenRetries = 0;
};

// Closes the record's connection, session and request handles, in that order.
void CloseConnectionHandles(HttpConnection& connection);

// Where a download is written.
class CHttpResponseFile {
 public:
  virtual ~CHttpResponseFile() = default;
  virtual bool IsOpen() = 0;
  // False when not every byte was written.
  virtual bool Write(const void* bytes, uint32_t count) = 0;
  virtual uint64_t Length() = 0;
};

class CHttpRequestRunner {
 public:
  CHttpRequestRunner() = default;
  ~CHttpRequestRunner();
  CHttpRequestRunner(const CHttpRequestRunner&) = delete;
  CHttpRequestRunner& operator=(const CHttpRequestRunner&) = delete;

  // Runs the request to its end. False: it failed, and the failure has been shown unless the user
  // cancelled. The request handle stays open for reading until the next run.
  [[nodiscard]] bool Execute(CHttpCommand* command, CHttpUrl* url, CHttpHeadHelper* headHelper,
                             CHttpPkgBuilder* builder);
  [[nodiscard]] bool ReadResponse(HostByteString out);
  [[nodiscard]] bool ReadResponseText(std::u16string& out);
  [[nodiscard]] bool ReadResponseXml(HostXmlNode& out);
  [[nodiscard]] bool ReadResponseToFile(CHttpResponseFile* file, CHttpCommand* command);
  void CloseHandles();

  void Enter(CHttpRequestState& state);
  HttpConnection* Connection() { return m_connection.get(); }
  CHttpRequestState* CurrentState() { return m_state; }

  // A nested run (the web-URL lookup) sets the current run aside and puts it back afterwards.
  struct SavedRun {
    CHttpRequestState* state = nullptr;
    std::unique_ptr<HttpConnection> connection;
    bool busy = false;
  };
  SavedRun SetAside();
  void PutBack(SavedRun saved);

 private:
  bool ReadBody(HostByteString out);

  CHttpRequestState* m_state = nullptr;
  std::unique_ptr<HttpConnection> m_connection;
  // A run or its reading is under way: a run started from a message dispatched meanwhile is refused.
  bool m_busy = false;
};

CHttpRequestRunner& GetHttpRequestRunner();

// Dispatches at most one waiting window message; WM_CLOSE and WM_QUIT stay in the queue.
void PumpOneMessage();
