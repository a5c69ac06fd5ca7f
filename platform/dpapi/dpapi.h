// Data protection for the current user: bytes sealed with a key only this user can read (libsodium
// secretbox; the key is a file of mode 0600 in the user's configuration folder, made by the first
// protection). Protected bytes unprotect only with the same key and the same optional entropy. A key file
// that is a link, belongs to another user or that others may read or change is never used nor replaced;
// the refusal is told once on the debugger output.
#pragma once

#include <string>

#include "platform/base/wintypes.h"
#include "platform/kernel/files.h"

struct DATA_BLOB {
  DWORD cbData;
  BYTE* pbData;
};

constexpr DWORD CRYPTPROTECT_UI_FORBIDDEN = 0x1;

// No usable key: none was ever made, or the key file is damaged.
constexpr DWORD NTE_BAD_KEY_STATE = 0x8009000B;
// The key file is refused: others could read or replace it.
constexpr DWORD NTE_PERM = 0x80090010;

// The output blob is freed with LocalFree. Description and prompt are accepted and not kept. Makes the
// user's key when there is none.
BOOL CryptProtectData(DATA_BLOB* in, LPCWSTR description, DATA_BLOB* entropy, void* reserved, void* prompt,
                      DWORD flags, DATA_BLOB* out);
// Fails (ERROR_INVALID_DATA) for bytes that were not protected with this user's key and entropy, and
// with the key errors above when the key cannot be had; never makes a key.
BOOL CryptUnprotectData(DATA_BLOB* in, LPWSTR* description, DATA_BLOB* entropy, void* reserved, void* prompt,
                        DWORD flags, DATA_BLOB* out);

namespace nf {
// The folder of the user's key: $NF_DPAPI_FOLDER, else $XDG_CONFIG_HOME/nf-dpapi, else ~/.config/nf-dpapi.
// Setting a folder overrides them all; an empty text goes back to them.
void SetDataProtectionFolder(const std::string& folder);
std::string DataProtectionKeyPath();
}  // namespace nf
