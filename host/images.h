// The host's images: decoded pixels with their origin, real objects with leak and misuse accounting.
// Handles are never reused, so a released one that comes back is recognised.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace nf::host {

struct HostImageRecord {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;  // width * height pixels, 4 bytes each, rows top first
  std::string origin;         // e.g. "png 4011 24x24", "png 4010 16x16 scaled to 24x24"
};

class HostImages {
 public:
  // Decodes a PNG resource of the module; 0 when there is none or it is not a PNG.
  uint64_t LoadPng(HINSTANCE module, int32_t resourceId);
  // A new image resampled to width x height; 0 (and a misuse) for a dead source or a size not above 0.
  uint64_t Scale(uint64_t image, int32_t width, int32_t height);
  // The live image, or null (a misuse: unknown, released or null).
  const HostImageRecord* Find(uint64_t image, const char* service);
  // A second release, or of an unknown handle, is a misuse; null is nothing.
  void Release(uint64_t image);

  size_t LiveCount() const;
  size_t MadeCount() const { return images_.size(); }
  int Misuses() const { return static_cast<int>(misuses_.size()); }
  const std::vector<std::string>& misuses() const { return misuses_; }
  // What is still live, for a leak report ("png 4011 24x24", ...).
  std::vector<std::string> LiveOrigins() const;

 private:
  struct Entry {
    HostImageRecord image;
    bool released = false;
  };
  uint64_t Add(HostImageRecord image);
  void Misuse(const char* service, uint64_t image, const char* what);

  std::map<uint64_t, Entry> images_;
  std::vector<std::string> misuses_;
  uint64_t next_ = 0x6000;
};

}  // namespace nf::host
