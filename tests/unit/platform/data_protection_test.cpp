// Data protection for the current user, with the key in a scratch configuration folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/dpapi/crypt_string.h"
#include "platform/dpapi/dpapi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/local_memory.h"
#include "tests/support/scratch_folder.h"

namespace {

class DataProtectionTest : public ::testing::Test {
 protected:
  void SetUp() override { nf::SetDataProtectionFolder(scratch_.Sub("config/nf-dpapi")); }
  void TearDown() override { nf::SetDataProtectionFolder(""); }

  std::string Protect(const std::string& text, const std::string& entropy = "") {
    DATA_BLOB in{static_cast<DWORD>(text.size()), reinterpret_cast<BYTE*>(const_cast<char*>(text.data()))};
    DATA_BLOB e{static_cast<DWORD>(entropy.size()), reinterpret_cast<BYTE*>(const_cast<char*>(entropy.data()))};
    DATA_BLOB out{};
    if (!CryptProtectData(&in, u"d", entropy.empty() ? nullptr : &e, nullptr, nullptr, 0, &out)) return {};
    std::string blob(reinterpret_cast<char*>(out.pbData), out.cbData);
    LocalFree(out.pbData);
    return blob;
  }
  bool Unprotect(const std::string& blob, std::string& text, const std::string& entropy = "") {
    DATA_BLOB in{static_cast<DWORD>(blob.size()), reinterpret_cast<BYTE*>(const_cast<char*>(blob.data()))};
    DATA_BLOB e{static_cast<DWORD>(entropy.size()), reinterpret_cast<BYTE*>(const_cast<char*>(entropy.data()))};
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, entropy.empty() ? nullptr : &e, nullptr, nullptr, 0, &out)) return false;
    text.assign(reinterpret_cast<char*>(out.pbData), out.cbData);
    LocalFree(out.pbData);
    return true;
  }
  nf::test::ScratchFolder scratch_;
};

TEST_F(DataProtectionTest, RoundTripWithAPrivateKeyMadeOnFirstUse) {
  const std::string key = nf::DataProtectionKeyPath();
  struct stat st{};
  EXPECT_NE(stat(key.c_str(), &st), 0);
  std::string blob = Protect("secret value");
  ASSERT_FALSE(blob.empty());
  EXPECT_EQ(blob.find("secret value"), std::string::npos);
  ASSERT_EQ(stat(key.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  std::string text;
  ASSERT_TRUE(Unprotect(blob, text));
  EXPECT_EQ(text, "secret value");
  EXPECT_NE(Protect("secret value"), blob);  // a fresh nonce each time
}

TEST_F(DataProtectionTest, TamperedForeignOrOtherKeyBytesDoNotUnprotect) {
  std::string blob = Protect("secret", "salt");
  std::string text = "unchanged";
  std::string flipped = blob;
  flipped.back() ^= 1;
  EXPECT_FALSE(Unprotect(flipped, text, "salt"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_FALSE(Unprotect(blob, text, "other"));
  EXPECT_FALSE(Unprotect("not a blob at all, just text", text));
  EXPECT_EQ(text, "unchanged");
  nf::SetDataProtectionFolder(scratch_.Sub("other-user"));
  EXPECT_FALSE(Unprotect(blob, text, "salt"));
}

TEST_F(DataProtectionTest, AKeyFileThatIsNotAKeyIsNeverReplaced) {
  ASSERT_FALSE(Protect("x").empty());
  const std::string key = nf::DataProtectionKeyPath();
  std::ofstream(key, std::ios::trunc) << "short";
  EXPECT_TRUE(Protect("x").empty());
  EXPECT_EQ(nf::test::ReadWholeFile(key), "short");
}

TEST_F(DataProtectionTest, Base64TextFormRoundTrips) {
  const BYTE bytes[] = {0, 1, 2, 0xFE, 0xFF, 'a'};
  DWORD chars = 0;
  ASSERT_TRUE(CryptBinaryToStringW(bytes, sizeof bytes, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, nullptr, &chars));
  std::u16string text(chars, u'\0');
  ASSERT_TRUE(CryptBinaryToStringW(bytes, sizeof bytes, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, text.data(), &chars));
  text.resize(chars);
  EXPECT_EQ(text, u"AAEC/v9h");
  DWORD size = 0;
  ASSERT_TRUE(CryptStringToBinaryW(text.c_str(), 0, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr));
  std::string back(size, '\0');
  ASSERT_TRUE(CryptStringToBinaryW(text.c_str(), 0, CRYPT_STRING_BASE64, reinterpret_cast<BYTE*>(back.data()), &size,
                                   nullptr, nullptr));
  EXPECT_EQ(std::memcmp(back.data(), bytes, sizeof bytes), 0);
  EXPECT_FALSE(CryptStringToBinaryW(u"not base64!", 0, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr));
}

}  // namespace
