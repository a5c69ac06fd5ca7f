// Families 17 and 18: host-owned 8-bit and UTF-16 string handles. For output the caller makes an empty
// handle and passes its address (or the handle, where the service fills a given one). Readers give a
// pointer that stays valid while the handle lives.
#pragma once

#include "sdk/host_service.h"

NF_HOST_SERVICE(HostByteStringNew, 17, 0, HostByteString());
NF_HOST_SERVICE(HostByteStringNewFromChars, 17, 2, HostByteString(const char* chars, int32_t length));
NF_HOST_SERVICE(HostByteStringNewFromBuffer, 17, 3, HostByteString(const void* bytes, int32_t count));
// Wide text to the host's 8-bit form (UTF-8 in this host).
NF_HOST_SERVICE(HostByteStringFromWideString, 17, 5, void(HostWideString text, HostByteString* out));
NF_HOST_SERVICE(HostByteStringDestroy, 17, 6, void(HostByteString handle));
NF_HOST_SERVICE(HostByteStringCompare, 17, 9, int32_t(HostByteString a, HostByteString b));
NF_HOST_SERVICE(HostByteStringGetChars, 17, 42, const char*(HostByteString handle));
// UTF-8 bytes to wide text.
NF_HOST_SERVICE(HostByteStringUtf8ToWide, 17, 43, void(HostByteString bytes, HostWideString* out));
NF_HOST_SERVICE(HostByteStringGetLength, 17, 50, int32_t(HostByteString handle));
NF_HOST_SERVICE(HostByteStringAppend, 17, 51, void(HostByteString handle, HostByteString other));
NF_HOST_SERVICE(HostByteStringAppendChars, 17, 52, void(HostByteString handle, const char* chars));
// Replaces the content; "" empties it.
NF_HOST_SERVICE(HostByteStringSetChars, 17, 53, void(HostByteString handle, const char* chars));
NF_HOST_SERVICE(HostByteStringIsEmpty, 17, 54, int32_t(HostByteString handle));

NF_HOST_SERVICE(HostWideStringNew, 18, 0, HostWideString());
NF_HOST_SERVICE(HostWideStringNewFromChars, 18, 2, HostWideString(const char16_t* chars, int32_t length));
NF_HOST_SERVICE(HostWideStringDestroy, 18, 3, void(HostWideString handle));
// Fills the handle from a format with one conversion: an int for "%d", a wide text for "%s".
NF_HOST_SERVICE(HostWideStringFormat, 18, 19, void(HostWideString out, const char16_t* format, ...));
NF_HOST_SERVICE(HostWideStringToUtf8, 18, 40, void(HostWideString text, HostByteString out));
NF_HOST_SERVICE(HostWideStringGetChars, 18, 42, const char16_t*(HostWideString handle));
NF_HOST_SERVICE(HostWideStringSetChars, 18, 50, void(HostWideString handle, const char16_t* chars));
NF_HOST_SERVICE(HostWideStringAppendChars, 18, 51, void(HostWideString handle, const char16_t* chars));
NF_HOST_SERVICE(HostWideStringIsEmpty, 18, 52, int32_t(HostWideString handle));
// The host's 8-bit form back to wide text.
NF_HOST_SERVICE(HostWideStringFromByteString, 18, 45, void(HostByteString bytes, HostWideString* out));
// Selectors without a fixed number follow the numbered ones in alphabetical order: 46 AppendChars,
// 47 Compare, 48 Equals, 49 IsEmpty, 50 SetChars.
// Compares code units exactly: 0 when equal, negative or positive as the handle's text sorts before or after.
NF_HOST_SERVICE(HostWideStringCompare, 18, 47, int32_t(HostWideString handle, const char16_t* text));
// The host's rule for equal paths: non-zero when the handle's text names the same file as the text.
NF_HOST_SERVICE(HostWideStringEquals, 18, 48, int32_t(HostWideString handle, const char16_t* text));

// The scope helpers the module's code is written with.
using MakeHostWideString = HostWideStringNewFromChars;
using ReleaseHostWideString = HostWideStringDestroy;
using NewHostByteString = HostByteStringNew;
using ReleaseHostByteString = HostByteStringDestroy;
