/*
 * Wraps host string handles so that each is released when its scope ends, and converts between
 * wide and 8-bit text through the host. A handle may be null when the service is missing; Text
 * then gives an empty string.
 */
#include "core/host/host_strings.h"

ScopedWideString::ScopedWideString() : handle_(CallHost<HostWideStringNew>()) {}

ScopedWideString::ScopedWideString(const std::u16string& text)
    : handle_(CallHost<MakeHostWideString>(text.c_str(), static_cast<int32_t>(text.size()))) {}

ScopedWideString::~ScopedWideString() {
  if (handle_) CallHost<ReleaseHostWideString>(handle_);
}

std::u16string ScopedWideString::Text() const {
  if (!handle_) return {};
  const char16_t* chars = CallHost<HostWideStringGetChars>(handle_);
  // Copies up to the first zero character, so text with an embedded zero comes back shortened.
  return chars ? std::u16string(chars) : std::u16string();
}

ScopedByteString::ScopedByteString() : handle_(CallHost<NewHostByteString>()) {}

ScopedByteString::ScopedByteString(const char* chars, int32_t length)
    : handle_(CallHost<HostByteStringNewFromChars>(chars, length)) {}

ScopedByteString::~ScopedByteString() {
  if (handle_) CallHost<ReleaseHostByteString>(handle_);
}

std::string ScopedByteString::Text() const {
  if (!handle_) return {};
  const char* chars = CallHost<HostByteStringGetChars>(handle_);
  return chars ? std::string(chars) : std::string();
}

std::string ToHostByteForm(const std::u16string& text) {
  ScopedWideString wide(text);
  ScopedByteString bytes;
  // The host writes through the address, and the destructor releases whatever handle the variable
  // then holds.
  CallHost<HostByteStringFromWideString>(wide.get(), bytes.address());
  return bytes.Text();
}

std::u16string FromHostByteForm(const char* text) {
  // Null is treated as empty text.
  ScopedByteString bytes(text ? text : "", -1);
  ScopedWideString wide;
  CallHost<HostWideStringFromByteString>(bytes.get(), wide.address());
  return wide.Text();
}
