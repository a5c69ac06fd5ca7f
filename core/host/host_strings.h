// Host string handles held for the length of one operation; destroyed on every path.
#pragma once

#include <string>

#include "core/host/host_call.h"

class ScopedWideString {
 public:
  ScopedWideString();  // an empty handle
  explicit ScopedWideString(const std::u16string& text);
  ~ScopedWideString();
  ScopedWideString(const ScopedWideString&) = delete;
  ScopedWideString& operator=(const ScopedWideString&) = delete;

  HostWideString get() const { return handle_; }
  // For services that fill the caller's variable.
  HostWideString* address() { return &handle_; }
  // A copy of the text, taken at once.
  std::u16string Text() const;

 private:
  HostWideString handle_;
};

class ScopedByteString {
 public:
  ScopedByteString();  // an empty handle
  explicit ScopedByteString(const char* chars, int32_t length = -1);
  ~ScopedByteString();
  ScopedByteString(const ScopedByteString&) = delete;
  ScopedByteString& operator=(const ScopedByteString&) = delete;

  HostByteString get() const { return handle_; }
  HostByteString* address() { return &handle_; }
  std::string Text() const;

 private:
  HostByteString handle_;
};

// Wide text to the host's 8-bit form (category names, place keys) and back.
std::string ToHostByteForm(const std::u16string& text);
std::u16string FromHostByteForm(const char* text);
