// Random bytes and SHA-256 in the platform's shape: known hashes, the generator filling what it is asked
// to, and calls outside the supported shape refused without touching the output.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/bcrypt/bcrypt.h"

namespace {

// Checks SHA-256 and random bytes through the BCrypt calls, both for supported arguments and for
// refused ones. Hex turns digests and random bytes into lower-case text, which lets them be
// compared with known strings. The output arrays start as zeros, so a byte that a call should not
// have written shows up as nonzero.
std::string Hex(const BYTE* data, size_t length) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < length; ++i) {
    // The high half comes first: a byte 0xBA gives digits 11 and 10, "ba", as at the start of the
    // digest of "abc".
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

TEST(PlatformHash, Sha256OfKnownTexts) {
  const struct {
    std::string input;
    const char* hex;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
  };
  for (const auto& c : cases) {
    std::array<BYTE, kSha256Length> digest{};
    // The cases are const while the call takes a non-const input pointer, so each text is copied
    // first.
    std::string input = c.input;
    ASSERT_EQ(BCryptHash(BCRYPT_SHA256_ALG_HANDLE, nullptr, 0, reinterpret_cast<BYTE*>(input.data()),
                         static_cast<ULONG>(input.size()), digest.data(), kSha256Length),
              STATUS_SUCCESS);
    EXPECT_EQ(Hex(digest.data(), digest.size()), c.hex) << c.input;
  }
}

TEST(PlatformHash, RefusesOtherShapes) {
  // One byte more than a digest, so that the call asking for kSha256Length + 1 still has a real
  // buffer behind it.
  std::array<BYTE, kSha256Length + 1> digest{};
  BYTE input[] = {'a'};
  BYTE key[] = {'k'};
  EXPECT_FALSE(BCRYPT_SUCCESS(BCryptHash(nullptr, nullptr, 0, input, 1, digest.data(), kSha256Length)));
  EXPECT_FALSE(BCRYPT_SUCCESS(BCryptHash(BCRYPT_SHA256_ALG_HANDLE, key, 1, input, 1, digest.data(), kSha256Length)));
  EXPECT_FALSE(BCRYPT_SUCCESS(BCryptHash(BCRYPT_SHA256_ALG_HANDLE, nullptr, 0, input, 1, digest.data(), 16)));
  EXPECT_FALSE(
      BCRYPT_SUCCESS(BCryptHash(BCRYPT_SHA256_ALG_HANDLE, nullptr, 0, input, 1, digest.data(), kSha256Length + 1)));
  for (BYTE b : digest) EXPECT_EQ(b, 0);
}

TEST(PlatformRandom, FillsWhatIsAsked) {
  // Twice the 32 bytes asked for; the second half shows whether the call wrote too far.
  std::array<BYTE, 64> a{}, b{};
  ASSERT_EQ(BCryptGenRandom(nullptr, a.data(), 32, BCRYPT_USE_SYSTEM_PREFERRED_RNG), STATUS_SUCCESS);
  ASSERT_EQ(BCryptGenRandom(nullptr, b.data(), 32, BCRYPT_USE_SYSTEM_PREFERRED_RNG), STATUS_SUCCESS);
  // 256 random bits twice alike, or all zero, would be a broken generator.
  EXPECT_NE(std::memcmp(a.data(), b.data(), 32), 0);
  EXPECT_NE(Hex(a.data(), 32), std::string(64, '0'));
  // Beyond the length nothing is written.
  for (size_t i = 32; i < a.size(); ++i) EXPECT_EQ(a[i], 0);
  // A null buffer is accepted when the length is 0, while the test below expects it to be refused
  // with length 16.
  EXPECT_EQ(BCryptGenRandom(nullptr, nullptr, 0, BCRYPT_USE_SYSTEM_PREFERRED_RNG), STATUS_SUCCESS);
}

TEST(PlatformRandom, RefusesAnAlgorithmHandleOrOtherFlags) {
  std::array<BYTE, 16> a{};
  EXPECT_FALSE(BCRYPT_SUCCESS(BCryptGenRandom(nullptr, a.data(), 16, 0)));
  EXPECT_FALSE(BCRYPT_SUCCESS(BCryptGenRandom(BCRYPT_SHA256_ALG_HANDLE, a.data(), 16, BCRYPT_USE_SYSTEM_PREFERRED_RNG)));
  EXPECT_FALSE(BCRYPT_SUCCESS(BCryptGenRandom(nullptr, nullptr, 16, BCRYPT_USE_SYSTEM_PREFERRED_RNG)));
  for (BYTE b : a) EXPECT_EQ(b, 0);
}

}  // namespace
