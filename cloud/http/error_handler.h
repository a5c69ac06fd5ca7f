// Error handlers: each command is also the handler that reports its own failure, once.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/wintypes.h"

// Message ids (0: none) and the numbers of the last failure.
struct HttpErrorInfo {
  int32_t networkErrorId = 0;
  int32_t serverErrorId = 0;
  int32_t infoId = 0;
  int32_t httpStatus = 0;
  int32_t winHttpError = 0;
};

class CErrorHandler {
 public:
  virtual ~CErrorHandler() = default;
  virtual void ShowError() = 0;
};

class CHttpErrorHandler : public CErrorHandler {
 public:
  CHttpErrorHandler() = default;
  ~CHttpErrorHandler() override = default;
  void ShowError() override;
  virtual void ShowInfo();

  std::unique_ptr<HttpErrorInfo> m_error;
  CHttpErrorHandler* m_delegate = nullptr;
  HWND m_parentWnd = nullptr;
  unsigned char m_enabled = 1;
  unsigned char m_shown = 0;
};

// Records a failure's numbers on the handler (and its delegate); the message ids stay.
void SetHttpError(CHttpErrorHandler* handler, int32_t httpStatus, int32_t winHttpError);
