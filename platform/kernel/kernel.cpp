/*
 * Keeps a last-error value per thread and passes debugger output to one process-wide sink. Both
 * text calls end in the wide one, where null text becomes an empty line, and a mutex guards
 * reading and replacing the sink.
 */
#include "platform/kernel/kernel.h"

#include <cstdio>
#include <mutex>

#include "platform/base/utf.h"

namespace {
thread_local DWORD t_lastError = 0;

// Never destroyed: static objects of a module write their last lines while the program ends.
std::mutex& SinkMutex() {
  static auto* m = new std::mutex;
  return *m;
}
nf::DebugOutputSink& Sink() {
  static auto* sink = new nf::DebugOutputSink;
  return *sink;
}
}  // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

void OutputDebugStringW(LPCWSTR text) {
  std::u16string line = text ? std::u16string(text) : std::u16string();
  nf::DebugOutputSink sink;
  {
    // The sink is copied under the lock and called after it, so a sink that itself writes debugger
    // output does not deadlock on this mutex.
    std::lock_guard<std::mutex> lock(SinkMutex());
    sink = Sink();
  }
  if (sink) {
    sink(line);
  } else {
    std::fputs(nf::Utf16ToUtf8(line).c_str(), stderr);
  }
}

void OutputDebugStringA(LPCSTR text) {
  OutputDebugStringW(nf::Utf8ToUtf16(text ? text : "").c_str());
}

namespace nf {
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  DebugOutputSink old = std::move(Sink());
  Sink() = std::move(sink);
  return old;
}
}  // namespace nf
