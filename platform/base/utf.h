// UTF-8 <-> UTF-16 conversion used by every stand-in and by the reference host.
// Invalid input becomes U+FFFD rather than being dropped, so lengths stay predictable.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nf {

namespace utf_detail {
// Runs of ASCII, which JSON answers are almost all of, are copied sixteen at a time; both give back how
// many they copied (a multiple of sixteen) and stop before the first block that holds anything else.
inline size_t AsciiToUtf16(const unsigned char* in, size_t n, char16_t* out) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    if (_mm_movemask_epi8(bytes) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
  }
#else
  for (; i + 16 <= n; i += 16) {
    uint64_t a, b;
    std::memcpy(&a, in + i, 8);
    std::memcpy(&b, in + i + 8, 8);
    if (((a | b) & 0x8080808080808080ull) != 0) break;
    for (size_t k = 0; k < 16; ++k) out[i + k] = in[i + k];
  }
#endif
  return i;
}

inline size_t AsciiToUtf8(const char16_t* in, size_t n, char* out) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
    const __m128i beyond = _mm_and_si128(_mm_or_si128(a, b), high);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, zero)) != 0xFFFF) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
  }
#else
  for (; i + 16 <= n; i += 16) {
    char16_t any = 0;
    for (size_t k = 0; k < 16; ++k) any |= in[i + k];
    if (any & 0xFF80) break;
    for (size_t k = 0; k < 16; ++k) out[i + k] = static_cast<char>(in[i + k]);
  }
#endif
  return i;
}
}  // namespace utf_detail

// Into out, whose storage is reused: hosts refill the same string many times.
inline void Utf8ToUtf16(std::string_view in, std::u16string& out) {
  // Never more UTF-16 units than UTF-8 bytes.
  out.resize(in.size());
  char16_t* o = out.data();
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const size_t n = in.size();
  size_t i = 0;
  while (i < n) {
    const size_t run = utf_detail::AsciiToUtf16(p + i, n - i, o);
    i += run;
    o += run;
    if (i == n) break;
    unsigned char c = p[i];
    char32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6) {
      len = 2;
    } else if ((c >> 4) == 0xE) {
      len = 3;
    } else if ((c >> 3) == 0x1E) {
      len = 4;
    }
    if (len > 1) {
      bool ok = i + len <= n;
      char32_t v = c & (0xFF >> (len + 1));
      for (size_t k = 1; ok && k < len; ++k) {
        unsigned char cc = p[i + k];
        if ((cc >> 6) != 0x2) ok = false;
        v = (v << 6) | (cc & 0x3F);
      }
      static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
      if (ok && v >= kMin[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
        cp = v;
      } else {
        len = 1;
      }
    }
    i += len;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *o++ = static_cast<char16_t>(cp);
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
}

inline void Utf16ToUtf8(std::u16string_view in, std::string& out) {
  // Room is kept for one byte per unit still to come, so runs of ASCII need no check; a unit that
  // needs more makes room first. Writing goes through a plain pointer, which the compiler need not
  // reload after every byte.
  constexpr size_t kLongest = 4;
  out.resize(in.size() + kLongest);
  char* base = out.data();
  char* o = base;
  char* end = base + out.size();
  const char16_t* p = in.data();
  const size_t n = in.size();
  for (size_t i = 0; i < n;) {
    const size_t run = utf_detail::AsciiToUtf8(p + i, n - i, o);
    i += run;
    o += run;
    if (i == n) break;
    char32_t cp = p[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (p[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    ++i;
    if (cp >= 0x80 && static_cast<size_t>(end - o) < (n - i) + 2 * kLongest) {
      const size_t at = static_cast<size_t>(o - base);
      out.resize(std::max(out.size() * 2, at + (n - i) + 2 * kLongest));
      base = out.data();
      o = base + at;
      end = base + out.size();
    }
    if (cp < 0x80) {
      *o++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
      *o++ = static_cast<char>(0xC0 | (cp >> 6));
      *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *o++ = static_cast<char>(0xE0 | (cp >> 12));
      *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *o++ = static_cast<char>(0xF0 | (cp >> 18));
      *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  out.resize(static_cast<size_t>(o - base));
}

inline std::u16string Utf8ToUtf16(std::string_view in) {
  std::u16string out;
  Utf8ToUtf16(in, out);
  return out;
}

inline std::string Utf16ToUtf8(std::u16string_view in) {
  std::string out;
  Utf16ToUtf8(in, out);
  return out;
}

// ASCII-only case folding, as the module compares keys, extensions and names.
inline char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

inline bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace nf
