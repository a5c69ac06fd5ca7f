// The pattern that large test files are made of is fixed: data written by one build is checked by another.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "emulator/content.h"

namespace nf::test {
namespace {

TEST(Content, PatternIsThePositionFormulaAcrossItsBlocks) {
  struct Range {
    uint64_t offset;
    size_t length;
  } ranges[] = {{0, 4096}, {(1u << 20) - 7, 20}, {(2u << 20) - 3, 9}, {(5ull << 30) + 12345, 3 << 20}};
  for (uint32_t seed : {0u, 5u, 0x1234u}) {
    for (const Range& r : ranges) {
      std::string bytes(r.length, '\0');
      emu::FillPattern(seed, r.offset, bytes.data(), r.length);
      for (size_t i = 0; i < r.length; ++i) {
        uint64_t at = r.offset + i;
        ASSERT_EQ(bytes[i], static_cast<char>(((at * 2654435761u) >> 13) ^ (at >> 20) ^ seed)) << at << " seed " << seed;
      }
    }
  }
}

}  // namespace
}  // namespace nf::test
