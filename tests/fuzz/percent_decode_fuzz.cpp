// Percent-decoding: never longer than its input, and a fixed point: decoding what it gave changes nothing.
#include <cstdint>
#include <string>

#include "cloud/http/percent_decode.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string input = nf::fuzz::WideText(data, size);
  const std::u16string decoded = PercentDecodeUrl(input);
  const std::string what = "input " + nf::fuzz::Printable(input);
  NF_FUZZ_CHECK(decoded.size() <= input.size(), "decoding made the text longer: " + what);
  NF_FUZZ_CHECK(input.find(u'%') != std::u16string::npos || decoded == input, "a text without escapes changed: " + what);
  NF_FUZZ_CHECK(PercentDecodeUrl(decoded) == decoded,
                "decoding twice differs from once: " + what + " -> " + nf::fuzz::Printable(decoded));
  return 0;
}
