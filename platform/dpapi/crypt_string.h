// Binary data as text and back (base64, as the platform's crypt32 offers it).
#pragma once

#include "platform/base/wintypes.h"

constexpr DWORD CRYPT_STRING_BASE64 = 0x00000001;
constexpr DWORD CRYPT_STRING_NOCRLF = 0x40000000;

// With a null output, *chars receives the size needed including the terminator; else *chars holds the
// buffer's size and receives the length written without the terminator. Line breaks are never written.
BOOL CryptBinaryToStringW(const BYTE* data, DWORD size, DWORD flags, LPWSTR out, DWORD* chars);
// chars 0: up to the terminator. With a null output, *size receives the number of bytes needed.
BOOL CryptStringToBinaryW(LPCWSTR text, DWORD chars, DWORD flags, BYTE* out, DWORD* size, DWORD* skipped,
                          DWORD* usedFlags);
