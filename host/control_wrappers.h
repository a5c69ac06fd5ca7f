// The host's control wrappers (HostControlWrap): each is bound to a real child control of a module's
// dialog, keeps what the module set on it, shows it in window snapshots, and is accounted per dialog
// and per window. Each kind has a maker, so a family adds its own wrapper type with SetMaker.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/win32/snapshot.h"

namespace nf::host {

// What every wrapper has; kinds derive their own state from it.
class ControlWrapper {
 public:
  virtual ~ControlWrapper() = default;
  // The text after the wrapper's name on its snapshot line (e.g. " font 20 colour 666666").
  virtual std::string DescribeState() const { return ""; }

  HWND window = nullptr;
  HWND dialog = nullptr;  // the top-level window of the control when it was wrapped
  // The control's parent, its parent's parent... up to the top-level window, when it was wrapped (a
  // page's controls are thus counted under the page and under the frame that holds it).
  std::vector<HWND> ancestors;
  int32_t controlId = 0;
  int32_t kind = 0;
};

// Label wrappers (kind 9): the label services keep their arguments here.
class LabelWrapper : public ControlWrapper {
 public:
  std::string DescribeState() const override;

  struct FontSize {
    int32_t size = 0;
    int32_t extra[4] = {0, 0, 0, 0};
  };
  std::optional<FontSize> fontSize;
  std::optional<uint32_t> textColour;
  std::optional<std::u16string> textStyle;
  // The last image set, by name or as an image (described by the image services), at this size.
  std::string image;
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
};

class ControlWrappers : public nf::SnapshotNoteHook {
 public:
  using Maker = std::function<std::unique_ptr<ControlWrapper>()>;

  ControlWrappers();

  // The wrapper type a kind makes; a kind without a maker gets no wrapper.
  void SetMaker(int32_t kind, Maker maker);
  // Wraps a child control of a live window. Null (and a misuse when the arguments are wrong) when the
  // window is gone or not a child, the id is not the window's, the kind is unknown, or wrapping is off.
  uint64_t Wrap(HWND control, int32_t controlId, int32_t kind);

  // The live wrapper of that kind behind a handle. Null and a misuse when the handle is unknown or
  // released, is of another kind, or its control window has been destroyed.
  ControlWrapper* Find(uint64_t handle, int32_t kind, const char* service);
  template <class T>
  T* FindAs(uint64_t handle, int32_t kind, const char* service) {
    return dynamic_cast<T*>(Find(handle, kind, service));
  }
  // Releases a wrapper of that kind; a second release or a wrong kind is a misuse. A wrapper whose
  // window is gone may still be released: a dialog object lets go of it after its window.
  bool Release(uint64_t handle, int32_t kind, const char* service);

  // Accounting. Live: made and not released. Orphaned: live, but the control window is gone. LiveIn
  // counts the live wrappers of controls that were inside that window (a dialog, a page) when wrapped,
  // also once it is destroyed.
  size_t LiveCount() const;
  size_t LiveIn(HWND window) const;
  size_t LiveOn(HWND window) const;
  size_t OrphanedCount() const;
  size_t MadeCount() const { return made_; }
  int Misuses() const { return static_cast<int>(misuses_.size()); }
  const std::vector<std::string>& misuses() const { return misuses_; }
  // The live wrappers of a window (for tests), oldest first.
  std::vector<const ControlWrapper*> On(HWND window) const;

  // HostControlWrap gives null for every kind (a host without its own controls).
  bool offered = true;

  // nf::SnapshotNoteHook: one line per live wrapper of the window, e.g. `host label: image "x" 24x24`.
  void DescribeWindow(HWND window, const std::string& indent, std::string& out) const override;

 private:
  struct Entry {
    std::unique_ptr<ControlWrapper> wrapper;
    bool released = false;
  };
  void Misuse(const char* service, uint64_t handle, const std::string& what);

  std::map<int32_t, Maker> makers_;
  std::map<uint64_t, Entry> entries_;  // released ones are kept, so a second release is told apart
  std::vector<std::string> misuses_;
  uint64_t next_ = 0x5000;
  size_t made_ = 0;
};

// The name a kind has in snapshots ("button", "label", "list box", or "kind N").
std::string ControlKindName(int32_t kind);

}  // namespace nf::host
