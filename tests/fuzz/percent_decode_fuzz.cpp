// The percent codec. URL decoding: never longer than its input, and a fixed point: decoding what it gave
// changes nothing. Forms: an encoded value holds only unreserved characters and escapes, and decodes to
// the value again (unpaired surrogates as U+FFFD); decoding never lengthens a text.
#include <cstdint>
#include <string>

#include "cloud/http/percent_codec.h"
#include "cloud/http/percent_decode.h"
#include "platform/base/utf.h"
#include "tests/fuzz/fuzz_target.h"

namespace {
bool OnlyUnreservedAndEscapes(const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    bool unreserved = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                      c == u'-' || c == u'.' || c == u'_' || c == u'~';
    if (unreserved) continue;
    if (PercentEscapeAt(text, i) < 0) return false;
    i += 2;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string input = nf::fuzz::WideText(data, size);
  const std::u16string decoded = PercentDecodeUrl(input);
  const std::string what = "input " + nf::fuzz::Printable(input);
  NF_FUZZ_CHECK(decoded.size() <= input.size(), "decoding made the text longer: " + what);
  NF_FUZZ_CHECK(input.find(u'%') != std::u16string::npos || decoded == input, "a text without escapes changed: " + what);
  NF_FUZZ_CHECK(PercentDecodeUrl(decoded) == decoded,
                "decoding twice differs from once: " + what + " -> " + nf::fuzz::Printable(decoded));

  const std::u16string encoded = FormEncode(input);
  NF_FUZZ_CHECK(OnlyUnreservedAndEscapes(encoded), "form encoding left a character: " + what);
  NF_FUZZ_CHECK(FormDecode(encoded) == nf::Utf8ToUtf16(nf::Utf16ToUtf8(input)),
                "form decoding does not undo form encoding: " + what);
  NF_FUZZ_CHECK(FormDecode(input).size() <= input.size(), "form decoding made the text longer: " + what);
  return 0;
}
