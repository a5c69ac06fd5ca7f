/*
 * Keeps a table from handle to wrapper, filled by Wrap and read by everything else. Find and
 * Release check a handle before acting on it, and record a misuse with the service's name when it
 * does not fit. Release only marks an entry, so later calls with that handle can still be told
 * from calls with an unknown one. The counting methods and the snapshot text walk the same table
 * and skip released entries.
 */
#include "host/control_wrappers.h"

#include <algorithm>
#include <cstdio>

#include "platform/base/utf.h"
#include "platform/win32/dialog.h"
#include "platform/win32/window.h"
#include "sdk/services/control_wrap.h"

namespace nf::host {
namespace {
std::string Hex(uint32_t colour) {
  // Only the low 24 bits are shown, padded to six digits: 0xFF00000A prints as "00000A".
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%06X", static_cast<unsigned>(colour & 0xFFFFFF));
  return buffer;
}
std::string Quoted(const std::u16string& text) { return "\"" + Utf16ToUtf8(text) + "\""; }
std::string HandleText(uint64_t handle) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(handle));
  return buffer;
}
}  // namespace

std::string ControlKindName(int32_t kind) {
  switch (kind) {
    case kHostControlButton:
      return "button";
    case kHostControlLabel:
      return "label";
    case kHostControlListBox:
      return "list box";
    default:
      return "kind " + std::to_string(kind);
  }
}

std::string LabelWrapper::DescribeState() const {
  std::string out;
  if (fontSize) {
    out += " font " + std::to_string(fontSize->size);
    // Zero extras are left out, so the text does not show positions: size 20 with extras 0, 3, 0,
    // 0 prints " font 20,3".
    for (int32_t v : fontSize->extra) {
      if (v != 0) out += "," + std::to_string(v);
    }
  }
  if (textColour) out += " colour " + Hex(*textColour);
  if (textStyle) out += " style " + Quoted(*textStyle);
  if (!image.empty()) out += " image " + image + " at " + std::to_string(imageWidth) + "x" + std::to_string(imageHeight);
  return out;
}

ControlWrappers::ControlWrappers() {
  // Buttons and list boxes get a plain wrapper until their families bring their own.
  SetMaker(kHostControlButton, [] { return std::make_unique<ControlWrapper>(); });
  SetMaker(kHostControlLabel, [] { return std::make_unique<LabelWrapper>(); });
  SetMaker(kHostControlListBox, [] { return std::make_unique<ControlWrapper>(); });
}

// Replaces an earlier maker of that kind; wrappers already made keep their type.
void ControlWrappers::SetMaker(int32_t kind, Maker maker) { makers_[kind] = std::move(maker); }

void ControlWrappers::Misuse(const char* service, uint64_t handle, const std::string& what) {
  misuses_.push_back(std::string(service) + " " + HandleText(handle) + ": " + what);
}

uint64_t ControlWrappers::Wrap(HWND control, int32_t controlId, int32_t kind) {
  // Wrapping turned off and a kind without a maker are ordinary answers, so they return null
  // without a misuse.
  if (!offered) return 0;
  auto maker = makers_.find(kind);
  if (maker == makers_.end()) return 0;
  // The window is tested first, as a style can be read only from a live one. No handle exists yet,
  // so the misuse is recorded with handle 0.
  if (!IsWindow(control) || !(GetWindowLongPtrW(control, GWL_STYLE) & WS_CHILD)) {
    Misuse("HostControlWrap", 0, "not a child control window");
    return 0;
  }
  if (GetDlgCtrlID(control) != controlId) {
    Misuse("HostControlWrap", 0, "control id " + std::to_string(controlId) + " is not the window's");
    return 0;
  }
  std::unique_ptr<ControlWrapper> wrapper = maker->second();
  if (!wrapper) return 0;
  wrapper->window = control;
  wrapper->dialog = GetAncestor(control, GA_ROOT);
  // Recorded now because the parent chain can no longer be walked once the window is destroyed,
  // and LiveIn must still count by it.
  for (HWND up = GetAncestor(control, GA_PARENT); up; up = GetAncestor(up, GA_PARENT)) wrapper->ancestors.push_back(up);
  wrapper->controlId = controlId;
  wrapper->kind = kind;
  const uint64_t handle = next_;
  // Handles only grow, 0x5000, then 0x5010, and are not reused after a release. As the map sorts
  // by handle, walking it gives the wrappers in the order they were made.
  next_ += 0x10;
  entries_[handle] = Entry{std::move(wrapper), false};
  ++made_;
  return handle;
}

ControlWrapper* ControlWrappers::Find(uint64_t handle, int32_t kind, const char* service) {
  auto it = entries_.find(handle);
  if (it == entries_.end()) {
    Misuse(service, handle, "unknown wrapper");
    return nullptr;
  }
  // Tested before kind and window, so a released handle is reported as such whatever else is wrong
  // with it.
  if (it->second.released) {
    Misuse(service, handle, "released wrapper");
    return nullptr;
  }
  ControlWrapper& w = *it->second.wrapper;
  if (w.kind != kind) {
    Misuse(service, handle, "a " + ControlKindName(w.kind) + " wrapper");
    return nullptr;
  }
  // The entry stays live after this failure; it still has to be released, and until then
  // OrphanedCount includes it.
  if (!IsWindow(w.window)) {
    Misuse(service, handle, "its control window is destroyed");
    return nullptr;
  }
  return &w;
}

// Makes the same checks as Find except for the window, and in the same order, so a wrong kind
// leaves the wrapper live.
bool ControlWrappers::Release(uint64_t handle, int32_t kind, const char* service) {
  auto it = entries_.find(handle);
  if (it == entries_.end()) {
    Misuse(service, handle, "unknown wrapper");
    return false;
  }
  if (it->second.released) {
    Misuse(service, handle, "released twice");
    return false;
  }
  if (it->second.wrapper->kind != kind) {
    Misuse(service, handle, "a " + ControlKindName(it->second.wrapper->kind) + " wrapper");
    return false;
  }
  // The wrapper object is not deleted, so a pointer obtained from Find earlier stays valid as long
  // as this table exists.
  it->second.released = true;
  return true;
}

size_t ControlWrappers::LiveCount() const {
  size_t n = 0;
  for (const auto& [handle, e] : entries_) n += e.released ? 0 : 1;
  return n;
}

// Compares stored handles only and never asks the window system, so it also works for a destroyed
// window. The control itself is not among its ancestors: passing its own window does not count its
// wrapper, which is what LiveOn is for.
size_t ControlWrappers::LiveIn(HWND window) const {
  size_t n = 0;
  for (const auto& [handle, e] : entries_) {
    if (e.released) continue;
    const std::vector<HWND>& up = e.wrapper->ancestors;
    n += std::find(up.begin(), up.end(), window) != up.end() ? 1 : 0;
  }
  return n;
}

size_t ControlWrappers::LiveOn(HWND window) const { return On(window).size(); }

size_t ControlWrappers::OrphanedCount() const {
  size_t n = 0;
  for (const auto& [handle, e] : entries_) n += !e.released && !IsWindow(e.wrapper->window) ? 1 : 0;
  return n;
}

// The pointers stay owned by the table.
std::vector<const ControlWrapper*> ControlWrappers::On(HWND window) const {
  std::vector<const ControlWrapper*> out;
  for (const auto& [handle, e] : entries_) {
    if (!e.released && e.wrapper->window == window) out.push_back(e.wrapper.get());
  }
  return out;
}

void ControlWrappers::DescribeWindow(HWND window, const std::string& indent, std::string& out) const {
  // DescribeState begins each item with its own blank, so none is added after the colon: "host
  // label: font 20", and a plain button wrapper gives "host button:".
  for (const ControlWrapper* w : On(window)) out += indent + "host " + ControlKindName(w->kind) + ":" + w->DescribeState() + "\n";
}

}  // namespace nf::host
