// UTF-8 <-> UTF-16 conversion used by every stand-in and by the reference host.
// Invalid input becomes U+FFFD rather than being dropped, so lengths stay predictable.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace nf {

namespace utf_detail {
// Sixteen units at a time as the compiler's own vectors, which need no header of the system's.
using Bytes16 = unsigned char __attribute__((vector_size(16)));
using Units16 = char16_t __attribute__((vector_size(32)));

inline uint64_t Load64(const void* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Runs of ASCII, which JSON answers are almost all of, are copied sixteen at a time, then one at a time;
// both give back how many units they copied and stop at the first that is not ASCII.
inline size_t AsciiToUtf16(const unsigned char* in, size_t n, char16_t* out) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    if (((Load64(in + i) | Load64(in + i + 8)) & 0x8080808080808080ull) != 0) break;
    Bytes16 bytes;
    std::memcpy(&bytes, in + i, sizeof bytes);
    const Units16 units = __builtin_convertvector(bytes, Units16);
    std::memcpy(out + i, &units, sizeof units);
  }
  for (; i < n && in[i] < 0x80; ++i) out[i] = in[i];
  return i;
}

inline size_t AsciiToUtf8(const char16_t* in, size_t n, char* out) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const uint64_t any = Load64(in + i) | Load64(in + i + 4) | Load64(in + i + 8) | Load64(in + i + 12);
    if ((any & 0xFF80FF80FF80FF80ull) != 0) break;
    Units16 units;
    std::memcpy(&units, in + i, sizeof units);
    const Bytes16 bytes = __builtin_convertvector(units, Bytes16);
    std::memcpy(out + i, &bytes, sizeof bytes);
  }
  for (; i < n && in[i] < 0x80; ++i) out[i] = static_cast<char>(in[i]);
  return i;
}

// The code point that starts at in[i], i moved past it; an invalid sequence is U+FFFD for one byte.
inline char32_t NextFromUtf8(const unsigned char* in, size_t n, size_t& i) {
  const unsigned char c = in[i];
  size_t len = 1;
  if ((c >> 5) == 0x6) {
    len = 2;
  } else if ((c >> 4) == 0xE) {
    len = 3;
  } else if ((c >> 3) == 0x1E) {
    len = 4;
  }
  if (len == 1) {
    ++i;
    return c < 0x80 ? c : 0xFFFD;
  }
  bool ok = i + len <= n;
  char32_t v = c & (0xFF >> (len + 1));
  for (size_t k = 1; ok && k < len; ++k) {
    const unsigned char cc = in[i + k];
    if ((cc >> 6) != 0x2) ok = false;
    v = (v << 6) | (cc & 0x3F);
  }
  static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (ok && v >= kMin[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
    i += len;
    return v;
  }
  ++i;
  return 0xFFFD;
}

inline char16_t* PutUtf16(char32_t cp, char16_t* out) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
    *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  } else {
    *out++ = static_cast<char16_t>(cp);
  }
  return out;
}

// The code point that starts at in[i], i moved past it; a lone surrogate is U+FFFD.
inline char32_t NextFromUtf16(const char16_t* in, size_t n, size_t& i) {
  char32_t cp = in[i++];
  if (cp >= 0xD800 && cp <= 0xDBFF && i < n && in[i] >= 0xDC00 && in[i] <= 0xDFFF) {
    cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i++] - 0xDC00);
  } else if (cp >= 0xD800 && cp <= 0xDFFF) {
    cp = 0xFFFD;
  }
  return cp;
}

inline char* PutUtf8(char32_t cp, char* out) {
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<char>(0xC0 | (cp >> 6));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (cp >> 12));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (cp >> 18));
    *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// UTF-8 into out, which has room for n units (never more are needed); gives back the units written.
inline size_t Utf8ToUtf16Units(const unsigned char* in, size_t n, char16_t* out) {
  char16_t* o = out;
  for (size_t i = 0; i < n;) {
    const size_t run = AsciiToUtf16(in + i, n - i, o);
    i += run;
    o += run;
    if (i < n) o = PutUtf16(NextFromUtf8(in, n, i), o);
  }
  return static_cast<size_t>(o - out);
}

// Short texts, such as one JSON value, are converted on the stack and copied once, which spares
// filling the target before writing it.
constexpr size_t kShortText = 128;
}  // namespace utf_detail

// Into a buffer with room for in.size() units (never more are needed); gives back the units written.
inline size_t Utf8ToUtf16Units(std::string_view in, char16_t* out) {
  return utf_detail::Utf8ToUtf16Units(reinterpret_cast<const unsigned char*>(in.data()), in.size(), out);
}

// Into out, whose storage is reused: hosts refill the same string many times.
inline void Utf8ToUtf16(std::string_view in, std::u16string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  if (in.size() <= utf_detail::kShortText) {
    char16_t units[utf_detail::kShortText];
    out.assign(units, utf_detail::Utf8ToUtf16Units(p, in.size(), units));
    return;
  }
  out.resize(in.size());
  out.resize(utf_detail::Utf8ToUtf16Units(p, in.size(), out.data()));
}

inline void Utf16ToUtf8(std::u16string_view in, std::string& out) {
  const char16_t* p = in.data();
  const size_t n = in.size();
  if (n <= utf_detail::kShortText) {
    // At most three bytes a unit (a pair of surrogates takes four).
    char bytes[3 * utf_detail::kShortText];
    char* o = bytes;
    for (size_t i = 0; i < n;) {
      const size_t run = utf_detail::AsciiToUtf8(p + i, n - i, o);
      i += run;
      o += run;
      if (i < n) o = utf_detail::PutUtf8(utf_detail::NextFromUtf16(p, n, i), o);
    }
    out.assign(bytes, static_cast<size_t>(o - bytes));
    return;
  }
  // Room is kept for one byte per unit still to come, so runs of ASCII need no check; a code point
  // that needs more makes room first. Writing goes through a plain pointer, which the compiler need
  // not reload after every byte.
  constexpr size_t kLongest = 4;
  out.resize(n + kLongest);
  char* base = out.data();
  char* o = base;
  char* end = base + out.size();
  for (size_t i = 0; i < n;) {
    const size_t run = utf_detail::AsciiToUtf8(p + i, n - i, o);
    i += run;
    o += run;
    if (i == n) break;
    const char32_t cp = utf_detail::NextFromUtf16(p, n, i);
    if (static_cast<size_t>(end - o) < (n - i) + 2 * kLongest) {
      const size_t at = static_cast<size_t>(o - base);
      out.resize(std::max(out.size() * 2, at + (n - i) + 2 * kLongest));
      base = out.data();
      o = base + at;
      end = base + out.size();
    }
    o = utf_detail::PutUtf8(cp, o);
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
