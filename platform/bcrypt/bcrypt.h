// Cryptographic primitives in the platform's shape: random bytes from the system's preferred generator
// and a one-call SHA-256 hash. The module takes its random and hashed values only from here.
#pragma once

#include "platform/base/wintypes.h"

using NTSTATUS = LONG;
NF_DECLARE_HANDLE(BCRYPT_ALG_HANDLE);

constexpr NTSTATUS STATUS_SUCCESS = 0;
constexpr NTSTATUS STATUS_INVALID_HANDLE = static_cast<NTSTATUS>(0xC0000008);
constexpr NTSTATUS STATUS_INVALID_PARAMETER = static_cast<NTSTATUS>(0xC000000D);
constexpr NTSTATUS STATUS_NOT_SUPPORTED = static_cast<NTSTATUS>(0xC00000BB);
constexpr NTSTATUS STATUS_BUFFER_TOO_SMALL = static_cast<NTSTATUS>(0xC0000023);

// With this flag the algorithm handle is null: the system's preferred generator is used.
constexpr ULONG BCRYPT_USE_SYSTEM_PREFERRED_RNG = 0x00000002;
// The SHA-256 provider, open for the whole process.
inline const BCRYPT_ALG_HANDLE BCRYPT_SHA256_ALG_HANDLE = reinterpret_cast<BCRYPT_ALG_HANDLE>(0x00000041);
constexpr ULONG kSha256Length = 32;

inline bool BCRYPT_SUCCESS(NTSTATUS status) { return status >= 0; }

NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE algorithm, BYTE* buffer, ULONG length, ULONG flags);
// A hash of the input; no secret (an HMAC key) is taken. The output is exactly the hash's length.
NTSTATUS BCryptHash(BCRYPT_ALG_HANDLE algorithm, BYTE* secret, ULONG secretLength, BYTE* input, ULONG inputLength,
                    BYTE* output, ULONG outputLength);
