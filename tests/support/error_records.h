// The error records the module's transfer commands start with, for tests that build commands of their own.
#pragma once

#include <memory>

#include "cloud/http/error_handler.h"
#include "res/string_ids.h"

namespace nf::test {

inline std::unique_ptr<HttpErrorInfo> DownloadErrorRecord() {
  return std::make_unique<HttpErrorInfo>(HttpErrorInfo{kMsgDownloadNetworkError, kMsgDownloadServerError, 0, 0, 0});
}

inline std::unique_ptr<HttpErrorInfo> UploadErrorRecord() {
  return std::make_unique<HttpErrorInfo>(
      HttpErrorInfo{kMsgUploadNetworkError, kMsgUploadServerError, kMsgUploadUnknownError, 0, 0});
}

}  // namespace nf::test
