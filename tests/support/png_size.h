// The size a PNG file's header chunk gives, read from its bytes; {0, 0} when they are no PNG.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace nf::test {

// Width and height, in pixels.
using PngSize = std::pair<uint32_t, uint32_t>;

// The header chunk follows the eight-byte signature; its first two words are the width and the height.
inline PngSize SizeOfPng(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) return {};
  auto word = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {word(16), word(20)};
}

}  // namespace nf::test
