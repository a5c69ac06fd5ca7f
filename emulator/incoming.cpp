/*
 * Looks up request parameters and headers and converts URL-encoded text. AddFormPairs splits a
 * query or form body at & and =, and decodes each side with PercentDecode only afterwards, so an
 * encoded & or = stays part of its name or value.
 */
#include "emulator/incoming.h"

#include <cctype>

namespace nf::emu {

// An absent parameter and an empty one both give an empty string; HasParam tells them apart.
std::string Incoming::Param(const std::string& name) const {
  auto it = params.find(name);
  return it == params.end() ? "" : it->second;
}

std::string Incoming::Header(const std::string& lowerName) const {
  auto it = headers.find(lowerName);
  return it == headers.end() ? "" : it->second;
}

std::string PercentDecode(const std::string& text, bool plusIsSpace) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // An incomplete or non-hex escape such as %4 or %zz is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else if (plusIsSpace && text[i] == '+') {
      out += ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string PercentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes from 0x80 up give a table index of 0 to 15.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

void AddFormPairs(const std::string& text, std::multimap<std::string, std::string>& params) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    std::string pair = text.substr(start, end - start);
    if (!pair.empty()) {
      size_t equals = pair.find('=');
      std::string name = PercentDecode(pair.substr(0, equals), true);
      // Only the first = splits: a=b=c gives a the value b=c.
      std::string value = equals == std::string::npos ? "" : PercentDecode(pair.substr(equals + 1), true);
      params.emplace(name, value);
    }
    start = end + 1;
  }
}

}  // namespace nf::emu
