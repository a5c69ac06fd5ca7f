// Icons: shared ones (a module's RT_GROUP_ICON resources, the system's) and owned ones with leak counts.
#include <map>
#include <set>

#include "platform/kernel/kernel.h"
#include "platform/kernel/resources.h"
#include "platform/win32/icon.h"
#include "platform/win32/window.h"

namespace {
// An icon handle is the address of a small record with size, label and ownership; no pixels are
// kept. Records sit in one of two process-wide tables: a set of owned icons, and a cache of shared
// ones keyed by module, id and size. Loading goes through Describe, which picks the table, while
// copies and labelled icons join the owned set. A handle is matched against these tables before
// its record is read, so one found in neither gives a failure result.
struct IconRecord {
  nf::IconInfo info;
};

// Allocated once and never freed, so the set stays usable while other statics are torn down at
// exit.
std::set<IconRecord*>& Owned() {
  static auto& owned = *new std::set<IconRecord*>;
  return owned;
}
std::map<std::pair<HINSTANCE, std::pair<WORD, int>>, IconRecord*>& Shared() {
  static auto& shared = *new std::map<std::pair<HINSTANCE, std::pair<WORD, int>>, IconRecord*>;
  return shared;
}

// The address is only compared until it matches. Shared records are keyed by what was loaded, not
// by address, so finding one means scanning the table.
IconRecord* Of(HICON icon) {
  auto* r = reinterpret_cast<IconRecord*>(icon);
  if (Owned().count(r)) return r;
  for (auto& [key, shared] : Shared()) {
    if (shared == r) return r;
  }
  return nullptr;
}

std::u16string Number(int n) {
  std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

// The icon of a module resource or a system id, or null when the module has no such icon.
IconRecord* Describe(HINSTANCE module, LPCWSTR name, int size, bool shared) {
  // Only integer ids packed into the pointer are accepted; a name given as a string yields null.
  if (!IS_INTRESOURCE(name)) return nullptr;
  const WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
  std::u16string label;
  if (module) {
    if (!nf::FindModuleResource(module, RT_GROUP_ICON, id)) {
      SetLastError(1813);  // resource type or name not found
      return nullptr;
    }
    label = u"module:" + Number(id);
  } else {
    if (id < 32512 || id > 32518) return nullptr;
    label = u"system:" + Number(id);
  }
  if (shared) {
    // Size is part of the key: loading one icon at 16 and at 32 makes two records, while a
    // repeated load at 16 returns the first handle again.
    auto key = std::make_pair(module, std::make_pair(id, size));
    auto& table = Shared();
    auto it = table.find(key);
    if (it != table.end()) return it->second;
    return table[key] = new IconRecord{nf::IconInfo{size, size, label, true}};
  }
  auto* r = new IconRecord{nf::IconInfo{size, size, label, false}};
  Owned().insert(r);
  return r;
}
}  // namespace

HICON LoadIconW(HINSTANCE module, LPCWSTR name) {
  return reinterpret_cast<HICON>(Describe(module, name, GetSystemMetrics(SM_CXICON), true));
}

HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int cx, int, UINT flags) {
  if (type != IMAGE_ICON) return nullptr;
  // Icons are square, so cx sets both sides and the height argument is ignored.
  const int size = cx > 0 ? cx : GetSystemMetrics(SM_CXICON);
  return reinterpret_cast<HANDLE>(Describe(module, name, size, (flags & LR_SHARED) != 0));
}

// The copy is owned even when its source is shared, so it needs its own DestroyIcon.
HICON CopyIcon(HICON icon) {
  IconRecord* r = Of(icon);
  if (!r) return nullptr;
  auto* copy = new IconRecord{r->info};
  copy->info.shared = false;
  Owned().insert(copy);
  return reinterpret_cast<HICON>(copy);
}

BOOL DestroyIcon(HICON icon) {
  auto* r = reinterpret_cast<IconRecord*>(icon);
  // Erasing by address comes first, so the record is deleted only if it was in the owned set.
  if (Owned().erase(r)) {
    delete r;
    return TRUE;
  }
  // A shared icon stays in the cache and still reports success; an unknown handle gives FALSE.
  return Of(icon) ? TRUE : FALSE;
}

namespace nf {
HICON CreateLabelledIcon(int cx, int cy, const std::u16string& label) {
  auto* r = new IconRecord{IconInfo{cx, cy, label, false}};
  Owned().insert(r);
  return reinterpret_cast<HICON>(r);
}

// With a null out this is a plain test of whether the handle is known.
bool GetIconInfo(HICON icon, IconInfo* out) {
  IconRecord* r = Of(icon);
  if (!r) return false;
  if (out) *out = r->info;
  return true;
}

int LiveIconCount() { return static_cast<int>(Owned().size()); }
}  // namespace nf
