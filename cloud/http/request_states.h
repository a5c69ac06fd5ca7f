// The states of a request run. Each state is one process-wide instance working on the runner's record.
#pragma once

#include "cloud/http/body_builders.h"
#include "cloud/http/request_runner.h"

class CHttpRequestState {
 public:
  virtual ~CHttpRequestState() = default;
  virtual void Open(CHttpRequestRunner& runner, CHttpHeadHelper& headHelper);
  // 0: go through Open again; otherwise sent.
  virtual int Send(CHttpRequestRunner& runner, CHttpPkgBuilder& builder);
  // Non-zero: done.
  virtual int Receive(CHttpRequestRunner& runner);
  virtual void Close(CHttpRequestRunner& runner);
  virtual void Reserved() {}
  // True when the error was handled and the request goes on.
  virtual bool HandleError(DWORD error);

  HttpConnection* m_connection = nullptr;
};

class CHttpRqtStateInitial : public CHttpRequestState {
 public:
  void Open(CHttpRequestRunner& runner, CHttpHeadHelper& headHelper) override;

 private:
  void ApplyCredentials();
};

class CHttpRqtStateOpen : public CHttpRequestState {
 public:
  int Send(CHttpRequestRunner& runner, CHttpPkgBuilder& builder) override;
  bool HandleError(DWORD error) override;

 private:
  // The error of the write that failed (0 when none did); total: the bytes written.
  [[nodiscard]] DWORD WriteBodyStream(CHttpBodyStream* stream, uint64_t length, uint64_t& total);
  bool ConfirmUntrustedCertificate();
};

class CHttpRqtStateSent : public CHttpRequestState {
 public:
  int Receive(CHttpRequestRunner& runner) override;
  bool HandleError(DWORD error) override;

 private:
  // Records the error; a handled one sends again, any other fails the request.
  int ContinueAfterError(CHttpRequestRunner& runner, DWORD error);
  void AnswerAuthChallenge();
  void PromptCredentials();
  [[noreturn]] void Fail(DWORD error);
};

class CHttpRqtStateEnd : public CHttpRequestState {
 public:
  void Close(CHttpRequestRunner& runner) override;
};

CHttpRqtStateInitial& GetInitialState();
CHttpRqtStateOpen& GetOpenState();
CHttpRqtStateSent& GetSentState();
CHttpRqtStateEnd& GetEndState();
