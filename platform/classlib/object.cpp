/*
 * Answers class membership questions and routes messages to handlers. Both work by walking a chain
 * from the derived class to its base: IsDerivedFrom follows m_pBaseClass, and DispatchThroughMap
 * follows pfnGetBaseMap. The first handler that accepts a message ends the search, so a derived
 * class's entry comes before its base's.
 */
#include "platform/classlib/message_map.h"
#include "platform/classlib/object.h"

// The null base marks the end of the class chain.
CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  // Starts with the class itself, so a class counts as derived from itself.
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
    if (c == base) return TRUE;
  }
  return FALSE;
}

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // Holds just the terminator; with the null base function it ends the message map chain.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

namespace {
// Commands and notifications must agree in code and id as well as message. Other messages compare
// by number alone, or by an inclusive range when nLastMessage is set.
bool Matches(const AFX_MSGMAP_ENTRY& e, UINT message, UINT code, UINT id) {
  if (message == WM_COMMAND || message == WM_NOTIFY) {
    return e.nMessage == message && e.nCode == code && id >= e.nID && id <= e.nLastID;
  }
  if (e.nLastMessage) return message >= e.nMessage && message <= e.nLastMessage;
  return e.nMessage == message;
}
}  // namespace

bool CCmdTarget::DispatchThroughMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  UINT code = 0, id = 0;
  if (message == WM_COMMAND) {
    // wParam carries both values: 0x0001000A splits into code 1 and id 10.
    code = HIWORD(wParam);
    id = LOWORD(wParam);
  } else if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The header is read next, so a notification without one is reported as unhandled.
    if (!header) return false;
    code = header->code;
    id = static_cast<UINT>(header->idFrom);
  }
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->thunk; ++e) {
      // A thunk returning false does not stop the search; later rows and base tables still get
      // their turn.
      if (Matches(*e, message, code, id) && e->thunk(this, message, wParam, lParam, result)) return true;
    }
  }
  return false;
}
