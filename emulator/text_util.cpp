/*
 * Stateless helpers for hex, ASCII case, blanks and JSON text.
 */
#include "emulator/text_util.h"

namespace nf::emu {

// High half first: bytes 0x0A 0xFF give "0aff".
std::string ToHex(const unsigned char* bytes, size_t length) {
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < length; ++i) {
    hex += kHex[bytes[i] >> 4];
    hex += kHex[bytes[i] & 15];
  }
  return hex;
}

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return text;
}

std::string TrimBlanks(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  // For text of blanks alone both searches would find nothing, so it returns before the length is
  // computed.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Takes ownership of the tree; a failed print yields "{}".
std::string PrintAndFree(cJSON* json) {
  char* text = cJSON_Print(json);
  std::string out = text ? text : "{}";
  cJSON_free(text);
  cJSON_Delete(json);
  return out;
}

}  // namespace nf::emu
