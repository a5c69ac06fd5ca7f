// The objects behind session, connection and request handles, and the table that hands them out.
// A child keeps its parent's settings alive, so closing the parent first is safe; a closed handle is
// gone from the table, so closing it again is an error rather than a crash.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/winhttp/winhttp.h"

namespace nf::winhttp {

enum class HandleKind { Session, Connection, Request };

struct Timeouts {
  std::chrono::milliseconds connect{60000};
  std::chrono::milliseconds send{30000};
  std::chrono::milliseconds receive{30000};
};

class Handle {
 public:
  explicit Handle(HandleKind kind) : kind(kind) {}
  virtual ~Handle() = default;
  const HandleKind kind;
  std::mutex mutex;  // one call at a time on a handle
  Timeouts timeouts;
};

class Session : public Handle {
 public:
  Session() : Handle(HandleKind::Session) {}
  std::string userAgent;
  DWORD accessType = WINHTTP_ACCESS_TYPE_DEFAULT_PROXY;
  std::string proxyList;
  std::string bypassList;
};

class Connection : public Handle {
 public:
  Connection() : Handle(HandleKind::Connection) {}
  std::shared_ptr<Session> session;
  std::string host;
  INTERNET_PORT port = 0;
};

HINTERNET RegisterHandle(std::shared_ptr<Handle> handle);
// Null, with the last error set, when the handle is unknown.
std::shared_ptr<Handle> FindHandle(HINTERNET handle);
bool ForgetHandle(HINTERNET handle);

// Null, with the last error set, when the handle is unknown or not of the kind asked for.
template <class T>
std::shared_ptr<T> FindHandleOf(HINTERNET handle, HandleKind kind) {
  std::shared_ptr<Handle> found = FindHandle(handle);
  if (!found) return nullptr;
  if (found->kind != kind) {
    SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
    return nullptr;
  }
  return std::static_pointer_cast<T>(found);
}

}  // namespace nf::winhttp
