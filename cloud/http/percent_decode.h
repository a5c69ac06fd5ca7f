// Percent-decoding of the origin and path of a URL.
#pragma once

#include <string>

// Decodes control characters, the unsafe and reserved characters, and two-byte UTF-8 sequences written
// as two escapes; every other escape stays as written.
std::u16string PercentDecodeUrl(const std::u16string& text);
