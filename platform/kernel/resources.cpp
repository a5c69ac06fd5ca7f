/*
 * Maps module handles to resource tables and answers lookups by scanning the table of the module
 * asked for. ModuleFromAddress gives the load address that serves as the key, so a module can find
 * its own handle from any address inside it. Lookups return pointers into the registered table,
 * not copies.
 */
#include "platform/kernel/resources.h"

#include <dlfcn.h>

#include <map>
#include <string>

#include "platform/base/utf.h"
#include <mutex>

namespace {
std::mutex& TableMutex() {
  static std::mutex m;
  return m;
}
std::map<HINSTANCE, const nf::ModuleResources*>& Tables() {
  static std::map<HINSTANCE, const nf::ModuleResources*> tables;
  return tables;
}
// The lock covers only the map lookup; callers read the table after it is released, so the table
// must stay valid while lookups run.
const nf::ModuleResources* TableOf(HINSTANCE module) {
  std::lock_guard<std::mutex> lock(TableMutex());
  auto it = Tables().find(module);
  return it == Tables().end() ? nullptr : it->second;
}
}  // namespace

namespace nf {

void RegisterModuleResources(HINSTANCE module, const ModuleResources* table) {
  std::lock_guard<std::mutex> lock(TableMutex());
  // Only the pointer is stored, and registering a module again replaces its earlier table.
  Tables()[module] = table;
}

void UnregisterModuleResources(HINSTANCE module) {
  std::lock_guard<std::mutex> lock(TableMutex());
  Tables().erase(module);
}

HINSTANCE ModuleFromAddress(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info)) return nullptr;
  return static_cast<HINSTANCE>(info.dli_fbase);
}

const char16_t* FindModuleString(HINSTANCE module, UINT id) {
  const ModuleResources* table = TableOf(module);
  if (!table) return nullptr;
  for (size_t i = 0; i < table->stringCount; ++i) {
    if (table->strings[i].id == id) return table->strings[i].text;
  }
  return nullptr;
}

const void* FindModuleResource(HINSTANCE module, WORD type, WORD id, size_t* size) {
  const ModuleResources* table = TableOf(module);
  if (!table) return nullptr;
  for (size_t i = 0; i < table->itemCount; ++i) {
    const BinaryResource& r = table->items[i];
    if (r.type == type && r.id == id) {
      if (size) *size = r.size;
      return r.data;
    }
  }
  return nullptr;
}

}  // namespace nf

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int bufferMax) {
  const char16_t* text = nf::FindModuleString(module, id);
  if (!buffer) return 0;
  if (!text) {
    if (bufferMax > 0) buffer[0] = 0;
    return 0;
  }
  int length = static_cast<int>(NfWideLength(text));
  if (bufferMax == 0) {
    *reinterpret_cast<const char16_t**>(buffer) = text;
    return length;
  }
  // One place is kept for the terminator: "Hello" with bufferMax 4 is stored as "Hel" and 3 is
  // returned.
  int n = length < bufferMax - 1 ? length : bufferMax - 1;
  for (int i = 0; i < n; ++i) buffer[i] = text[i];
  buffer[n] = 0;
  return n;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  Dl_info info{};
  if (!module || !buffer || size == 0 || !dladdr(module, &info) || !info.dli_fname) return 0;
  std::u16string path = nf::Utf8ToUtf16(info.dli_fname);
  // A path too long for the buffer is cut to size - 1 characters and still terminated.
  DWORD n = static_cast<DWORD>(path.size() < size - 1 ? path.size() : size - 1);
  path.copy(buffer, n);
  buffer[n] = 0;
  return n;
}
