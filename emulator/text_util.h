// Small text helpers shared by the emulator's parts.
#pragma once

#include <cjson/cJSON.h>

#include <cstddef>
#include <string>

namespace nf::emu {

std::string ToHex(const unsigned char* bytes, size_t length);
std::string LowerAscii(std::string text);
std::string TrimBlanks(const std::string& text);
// Prints the tree in cJSON's formatted form and frees it.
std::string PrintAndFree(cJSON* json);

}  // namespace nf::emu
