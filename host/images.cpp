/*
 * Decodes PNG resources and scales existing images into RGBA records, each stored under a fresh
 * handle. Loading and scaling both end in Add, and a handle is resolved through Find, which logs
 * unknown and released ones under the name of the calling service. Releasing frees the pixels but
 * keeps the map entry, so the map holds the full history and the live queries filter it by the
 * released flag.
 */
#include "host/images.h"

#include <png.h>

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "platform/kernel/resources.h"

namespace nf::host {
namespace {
std::string SizeText(int32_t width, int32_t height) { return std::to_string(width) + "x" + std::to_string(height); }

// Each target pixel is the mean of the source pixels it covers (at least one), so a scale down keeps
// the drawing's weight and a scale up repeats pixels.
std::vector<uint8_t> Resample(const HostImageRecord& from, int32_t width, int32_t height) {
  std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
  for (int32_t y = 0; y < height; ++y) {
    // Source rows top to bottom - 1 feed this target row, and columns work alike. From 24 to 16
    // pixels, target 0 covers source 0 and target 1 covers sources 1 and 2. From 16 to 24, targets
    // 0 and 1 both take source 0, the max keeping each range at least one pixel long. The 64-bit
    // products cannot overflow.
    const int64_t top = int64_t{y} * from.height / height;
    const int64_t bottom = std::max(top + 1, (int64_t{y} + 1) * from.height / height);
    for (int32_t x = 0; x < width; ++x) {
      const int64_t left = int64_t{x} * from.width / width;
      const int64_t right = std::max(left + 1, (int64_t{x} + 1) * from.width / width);
      uint64_t sum[4] = {0, 0, 0, 0};
      for (int64_t sy = top; sy < bottom; ++sy) {
        for (int64_t sx = left; sx < right; ++sx) {
          const uint8_t* p = &from.rgba[static_cast<size_t>((sy * from.width + sx) * 4)];
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
      }
      const uint64_t count = static_cast<uint64_t>((bottom - top) * (right - left));
      uint8_t* q = &out[(static_cast<size_t>(y) * width + x) * 4];
      // Adding half the count rounds to nearest: values 10 and 11 sum to 21, and (21 + 1) / 2
      // gives 11.
      for (int c = 0; c < 4; ++c) q[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
    }
  }
  return out;
}
}  // namespace

// Handles run 0x6000, 0x6010 and so on, so 0 is free to mean failure.
uint64_t HostImages::Add(HostImageRecord image) {
  const uint64_t handle = next_;
  next_ += 0x10;
  images_[handle] = Entry{std::move(image), false};
  return handle;
}

// Builds entries such as "HostImageRelease 0x6010: released twice".
void HostImages::Misuse(const char* service, uint64_t image, const char* what) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, " 0x%llx: ", static_cast<unsigned long long>(image));
  misuses_.push_back(std::string(service) + buffer + what);
}

uint64_t HostImages::LoadPng(HINSTANCE module, int32_t resourceId) {
  // The id is narrowed to a WORD below; without this check 65537 would wrap to 1 and load another
  // resource.
  if (resourceId < 0 || resourceId > 0xFFFF) return 0;
  size_t size = 0;
  const void* data = nf::FindModuleResource(module, NF_RT_PNG, static_cast<WORD>(resourceId), &size);
  if (!data) return 0;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) return 0;
  // The format has to be set before PNG_IMAGE_SIZE is used, as the size depends on it: four bytes
  // per pixel, so 24x24 needs 2304 bytes.
  png.format = PNG_FORMAT_RGBA;
  HostImageRecord image;
  image.width = static_cast<int32_t>(png.width);
  image.height = static_cast<int32_t>(png.height);
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
    png_image_free(&png);
    return 0;
  }
  image.origin = "png " + std::to_string(resourceId) + " " + SizeText(image.width, image.height);
  return Add(std::move(image));
}

uint64_t HostImages::Scale(uint64_t image, int32_t width, int32_t height) {
  const HostImageRecord* from = Find(image, "HostImageScale");
  if (!from) return 0;
  // The upper limit keeps one result within 4096 * 4096 * 4 bytes, which is 64 MiB.
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || from->width <= 0 || from->height <= 0) {
    Misuse("HostImageScale", image, "size out of range");
    return 0;
  }
  HostImageRecord scaled;
  scaled.width = width;
  scaled.height = height;
  scaled.rgba = Resample(*from, width, height);
  scaled.origin = from->origin + " scaled to " + SizeText(width, height);
  return Add(std::move(scaled));
}

// The pointer leads into the map entry. Adding other images leaves it valid, but releasing this
// one empties its pixels.
const HostImageRecord* HostImages::Find(uint64_t image, const char* service) {
  auto it = images_.find(image);
  if (it == images_.end()) {
    Misuse(service, image, "unknown image");
    return nullptr;
  }
  if (it->second.released) {
    Misuse(service, image, "released image");
    return nullptr;
  }
  return &it->second.image;
}

void HostImages::Release(uint64_t image) {
  if (image == 0) return;  // as the scope helpers: nothing to release
  auto it = images_.find(image);
  if (it == images_.end()) {
    Misuse("HostImageRelease", image, "unknown image");
  } else if (it->second.released) {
    Misuse("HostImageRelease", image, "released twice");
  } else {
    it->second.released = true;
    it->second.image.rgba = {};  // the pixels go now; the record stays to recognise the handle
  }
}

size_t HostImages::LiveCount() const {
  size_t n = 0;
  for (const auto& [handle, e] : images_) n += e.released ? 0 : 1;
  return n;
}

// The map is ordered by handle and handles only grow, so the origins come out in the order the
// images were made.
std::vector<std::string> HostImages::LiveOrigins() const {
  std::vector<std::string> out;
  for (const auto& [handle, e] : images_) {
    if (!e.released) out.push_back(e.image.origin);
  }
  return out;
}

}  // namespace nf::host
