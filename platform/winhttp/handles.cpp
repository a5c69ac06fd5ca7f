/*
 * Keeps a process-wide table from handle values to shared objects, guarded by one mutex.
 * Registering puts a reference in, finding copies it out, and forgetting removes it, so an object
 * lives on while a caller still holds it.
 */
#include "platform/winhttp/handles.h"

#include <unordered_map>

#include "platform/kernel/kernel.h"

namespace nf::winhttp {
namespace {

std::mutex g_tableMutex;
std::unordered_map<uintptr_t, std::shared_ptr<Handle>> g_table;
// Values are never reused, so a stale handle cannot reach a newer object.
uintptr_t g_nextValue = 0x10000;

}  // namespace

HINTERNET RegisterHandle(std::shared_ptr<Handle> handle) {
  std::lock_guard<std::mutex> lock(g_tableMutex);
  uintptr_t value = g_nextValue;
  // Handles run 0x10000, 0x10010, 0x10020 and so on, so null is not among the first values given
  // out.
  g_nextValue += 0x10;
  g_table.emplace(value, std::move(handle));
  return reinterpret_cast<HINTERNET>(value);
}

std::shared_ptr<Handle> FindHandle(HINTERNET handle) {
  std::lock_guard<std::mutex> lock(g_tableMutex);
  auto it = g_table.find(reinterpret_cast<uintptr_t>(handle));
  if (it == g_table.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

// Unlike FindHandle, leaves the last error to the caller.
bool ForgetHandle(HINTERNET handle) {
  std::shared_ptr<Handle> gone;  // destroyed outside the lock
  std::lock_guard<std::mutex> lock(g_tableMutex);
  auto it = g_table.find(reinterpret_cast<uintptr_t>(handle));
  if (it == g_table.end()) return false;
  gone = std::move(it->second);
  g_table.erase(it);
  return true;
}

}  // namespace nf::winhttp
