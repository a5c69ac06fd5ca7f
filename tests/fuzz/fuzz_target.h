// What every fuzz target shares: the libFuzzer entry, the check that stops the run on a broken
// invariant, and the reading of the input bytes as wide text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace nf::fuzz {

// Prints what failed and aborts, so libFuzzer and the replay driver both record the input as a crash.
[[noreturn]] void CheckFailed(const char* file, int line, const char* condition, const std::string& detail);

// The input as UTF-8 text made wide. Three-byte sequences of surrogate code points (ED A0..BF 80..BF)
// become that code unit alone, so seeds stay readable and can still hold unpaired surrogates; other
// invalid bytes become U+FFFD.
std::u16string WideText(const uint8_t* data, size_t size);
std::u16string WideText(std::string_view bytes);

// The text as UTF-8 for messages; U+FFFD for unpaired surrogates.
std::string Printable(const std::u16string& text);

}  // namespace nf::fuzz

#define NF_FUZZ_CHECK(condition, detail)                                                  \
  do {                                                                                    \
    if (!(condition)) ::nf::fuzz::CheckFailed(__FILE__, __LINE__, #condition, (detail)); \
  } while (false)
