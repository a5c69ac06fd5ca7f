/*
 * Provides random bytes and one-shot SHA-256 through libsodium, checking arguments before the
 * library is set up or used.
 */
#include "platform/bcrypt/bcrypt.h"

#include <sodium.h>

namespace {
bool Ready() {
  // Runs once, even with several threads; sodium_init gives a negative value only on failure, and
  // that outcome is kept.
  static const bool ready = sodium_init() >= 0;
  return ready;
}
}  // namespace

NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE algorithm, BYTE* buffer, ULONG length, ULONG flags) {
  if (algorithm != nullptr || flags != BCRYPT_USE_SYSTEM_PREFERRED_RNG) return STATUS_INVALID_HANDLE;
  // Tested before the buffer, so a null buffer with zero length succeeds.
  if (length == 0) return STATUS_SUCCESS;
  if (!buffer) return STATUS_INVALID_PARAMETER;
  if (!Ready()) return STATUS_NOT_SUPPORTED;
  randombytes_buf(buffer, length);
  return STATUS_SUCCESS;
}

NTSTATUS BCryptHash(BCRYPT_ALG_HANDLE algorithm, BYTE* secret, ULONG secretLength, BYTE* input, ULONG inputLength,
                    BYTE* output, ULONG outputLength) {
  if (algorithm != BCRYPT_SHA256_ALG_HANDLE) return STATUS_INVALID_HANDLE;
  // Keyed hashing is not offered.
  if (secret || secretLength) return STATUS_NOT_SUPPORTED;
  if ((!input && inputLength > 0) || !output) return STATUS_INVALID_PARAMETER;
  // An empty input may come as a null pointer; the hash is never given one.
  static const BYTE kNothing = 0;
  const BYTE* data = input ? input : &kNothing;
  // The size must be exactly 32 bytes; a larger buffer is refused too.
  if (outputLength != crypto_hash_sha256_BYTES) return STATUS_INVALID_PARAMETER;
  if (!Ready()) return STATUS_NOT_SUPPORTED;
  crypto_hash_sha256(output, data, inputLength);
  return STATUS_SUCCESS;
}
