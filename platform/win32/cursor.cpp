// The system's cursors and the current one.
#include <map>

#include "platform/win32/cursor.h"

namespace {
struct CursorRecord {
  int id;
};
// Entries are added on first load and not removed, so the set grows only with the ids asked for.
std::map<int, CursorRecord>& System() {
  static std::map<int, CursorRecord> cursors;
  return cursors;
}
HCURSOR g_current = nullptr;
}  // namespace

HCURSOR LoadCursorW(HINSTANCE module, LPCWSTR name) {
  if (module || !IS_INTRESOURCE(name)) return nullptr;
  const int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
  if (id < 32512 || id > 32651) return nullptr;
  // std::map nodes never move, so a record's address can serve as its handle: loading the same id
  // again gives the same handle.
  auto& record = System()[id];
  record.id = id;
  return reinterpret_cast<HCURSOR>(&record);
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = g_current;
  g_current = cursor;
  return old;
}

HCURSOR GetCursor() { return g_current; }

namespace nf {
int SystemCursorId(HCURSOR cursor) {
  for (auto& [id, record] : System()) {
    if (reinterpret_cast<HCURSOR>(&record) == cursor) return id;
  }
  return 0;
}
}  // namespace nf
