/*
 * Turns the numbers recorded by SetHttpError into one message box, or passes the request on to a
 * delegate, which then decides by its own state.
 */
#include "cloud/http/error_handler.h"

#include "core/host/ui_helpers.h"
#include "res/string_ids.h"

void CHttpErrorHandler::ShowError() {
  if (!m_enabled || m_shown) return;
  if (m_delegate) {
    m_delegate->ShowError();
    return;
  }
  // A server status with its own message goes first, then a network error, then the general
  // connection message.
  if (m_error && m_error->httpStatus != 0 && m_error->serverErrorId != 0) {
    ShowFormattedError(m_error->serverErrorId, m_error->httpStatus, m_parentWnd);
  } else if (m_error && m_error->winHttpError != 0 && m_error->networkErrorId != 0) {
    ShowFormattedError(m_error->networkErrorId, m_error->winHttpError, m_parentWnd);
  } else {
    ShowMessageBox(LocalizedString(kMsgCannotConnect), MB_ICONERROR, m_parentWnd);
  }
  m_shown = 1;
}

void CHttpErrorHandler::ShowInfo() {
  if (!m_enabled) return;
  if (m_delegate) {
    m_delegate->ShowInfo();
    return;
  }
  if (m_error && m_error->infoId != 0) ShowMessageBox(LocalizedString(m_error->infoId), MB_ICONERROR, m_parentWnd);
}

void SetHttpError(CHttpErrorHandler* handler, int32_t httpStatus, int32_t winHttpError) {
  if (!handler) return;
  if (!handler->m_error) handler->m_error = std::make_unique<HttpErrorInfo>();
  // Only non-zero numbers are passed on, so clearing this handler with 0, 0 leaves the failure
  // recorded on its delegate in place.
  if ((httpStatus != 0 || winHttpError != 0) && handler->m_delegate) {
    SetHttpError(handler->m_delegate, httpStatus, winHttpError);
  }
  handler->m_error->httpStatus = httpStatus;
  handler->m_error->winHttpError = winHttpError;
}
