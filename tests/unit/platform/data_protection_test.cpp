// Data protection for the current user, with the key in a scratch configuration folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "platform/base/utf.h"
#include "platform/dpapi/crypt_string.h"
#include "platform/dpapi/dpapi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/local_memory.h"
#include "tests/support/foreign_files.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace {

// Protects and unprotects data through the DPAPI calls, and checks when the key file is made,
// refused or left alone. SetUp points the key folder into a scratch directory and TearDown clears
// that setting, which is global and would otherwise reach later tests. Protect and Unprotect wrap
// the blob structures in strings; a test changes the folder or the key file between the two to see
// what then fails. Failure codes come from GetLastError, so they are read right after the failing
// call.
class DataProtectionTest : public ::testing::Test {
 protected:
  void SetUp() override { nf::SetDataProtectionFolder(scratch_.Sub("config/nf-dpapi")); }
  void TearDown() override { nf::SetDataProtectionFolder(""); }

  std::string Protect(const std::string& text, const std::string& entropy = "") {
    DATA_BLOB in{static_cast<DWORD>(text.size()), reinterpret_cast<BYTE*>(const_cast<char*>(text.data()))};
    // DATA_BLOB holds a non-const pointer, hence the const_cast for input. Empty entropy is passed
    // below as a null pointer, not as a blob of length 0.
    DATA_BLOB e{static_cast<DWORD>(entropy.size()), reinterpret_cast<BYTE*>(const_cast<char*>(entropy.data()))};
    DATA_BLOB out{};
    // An empty string stands for failure, which is why callers test the result with empty().
    if (!CryptProtectData(&in, u"d", entropy.empty() ? nullptr : &e, nullptr, nullptr, 0, &out)) return {};
    std::string blob(reinterpret_cast<char*>(out.pbData), out.cbData);
    // The call allocated the output, so it is copied into the string first and then released with
    // LocalFree.
    LocalFree(out.pbData);
    return blob;
  }
  bool Unprotect(const std::string& blob, std::string& text, const std::string& entropy = "") {
    DATA_BLOB in{static_cast<DWORD>(blob.size()), reinterpret_cast<BYTE*>(const_cast<char*>(blob.data()))};
    DATA_BLOB e{static_cast<DWORD>(entropy.size()), reinterpret_cast<BYTE*>(const_cast<char*>(entropy.data()))};
    DATA_BLOB out{};
    // The text is assigned after this point only, so a caller can preset it to "unchanged" and see
    // that a failure left it alone.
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
  // The path is known before the file exists; the first Protect below makes the key.
  EXPECT_NE(stat(key.c_str(), &st), 0);
  mode_t umaskBefore = umask(0);  // the key is private whatever the user's umask
  std::string blob = Protect("secret value");
  umask(umaskBefore);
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
  // One flipped bit in the last byte is enough to make the blob invalid, even with the right
  // entropy.
  flipped.back() ^= 1;
  EXPECT_FALSE(Unprotect(flipped, text, "salt"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_FALSE(Unprotect(blob, text, "other"));
  EXPECT_FALSE(Unprotect("not a blob at all, just text", text));
  EXPECT_EQ(text, "unchanged");
  // The blob and its entropy are both right here; what differs is the folder, and with it the key.
  nf::SetDataProtectionFolder(scratch_.Sub("other-user"));
  EXPECT_FALSE(Unprotect(blob, text, "salt"));
}

TEST_F(DataProtectionTest, UnprotectingNeverMakesAKey) {
  std::string blob = Protect("secret");
  nf::SetDataProtectionFolder(scratch_.Sub("no-key-yet"));
  std::string text;
  EXPECT_FALSE(Unprotect(blob, text));
  EXPECT_EQ(GetLastError(), NTE_BAD_KEY_STATE);
  struct stat st{};
  // The key path follows the folder set last, so this looks for a key that the failed call might
  // have left in no-key-yet.
  EXPECT_NE(stat(nf::DataProtectionKeyPath().c_str(), &st), 0);
}

// A key that others could read unprotects everything it protects, and one they could change they could
// choose: such a file is never used, never replaced, and the user is told why.
TEST_F(DataProtectionTest, AKeyFileOthersCouldReadOrChangeIsRefusedAndKeptAsItIs) {
  const std::string blob = Protect("secret");
  const std::string key = nf::DataProtectionKeyPath();
  const std::string keyBytes = nf::test::ReadWholeFile(key);
  const std::string real = key + ".real";
  std::vector<std::string> debugLines;
  nf::DebugOutputSink previous =
      nf::SetDebugOutputSink([&](const std::u16string& line) { debugLines.push_back(nf::Utf16ToUtf8(line)); });
  struct Case {
    std::string what;
    std::function<bool()> take;  // false: the case cannot be made by this process
    std::function<void()> mend;
  };
  auto chmodCase = [&](unsigned mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode);
    // The mode is captured by value because it is a parameter of chmodCase, gone by the time the
    // test loop calls take. The %04o format turns 0640 into the label "mode 0640".
    return Case{std::string("mode ") + text, [&, mode] { return chmod(key.c_str(), mode) == 0; },
                [&] { chmod(key.c_str(), 0600); }};
  };
  const Case cases[] = {
      chmodCase(0644),
      chmodCase(0640),
      chmodCase(0604),
      chmodCase(0620),
      chmodCase(0602),
      {"a link", [&] { return rename(key.c_str(), real.c_str()) == 0 && symlink(real.c_str(), key.c_str()) == 0; },
       [&] {
         // The link has to go before the real file takes its name back; the rename then restores
         // the original bytes.
         unlink(key.c_str());
         rename(real.c_str(), key.c_str());
       }},
      {"another user's file", [&] { return nf::test::GiveToAnotherUser(key); },
       [&] { ASSERT_EQ(lchown(key.c_str(), geteuid(), static_cast<gid_t>(-1)), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.take()) {
      std::cout << "skipped (needs the superuser): " << c.what << "\n";
      continue;
    }
    struct stat before{};
    // lstat describes the link itself in the link case, so replacing the link by a new file would
    // show as another mode or inode.
    lstat(key.c_str(), &before);
    debugLines.clear();
    std::string text = "unchanged";
    EXPECT_FALSE(Unprotect(blob, text));
    EXPECT_EQ(GetLastError(), NTE_PERM);
    EXPECT_EQ(text, "unchanged");
    EXPECT_TRUE(Protect("new").empty());
    EXPECT_EQ(GetLastError(), NTE_PERM);
    struct stat after{};
    lstat(key.c_str(), &after);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the key file was replaced";
    // Both the refused Unprotect and the refused Protect have run since the clear, yet one line is
    // expected. The assertion also guards the use of debugLines[0] below.
    ASSERT_EQ(debugLines.size(), 1u) << "told once";
    EXPECT_NE(debugLines[0].find("the data-protection key " + key + " is not used"), std::string::npos) << debugLines[0];
    c.mend();
    EXPECT_EQ(nf::test::ReadWholeFile(key), keyBytes);
    // The same blob opens again once the file is mended, so a refusal must not be remembered.
    EXPECT_TRUE(Unprotect(blob, text));
    EXPECT_EQ(text, "secret");
  }
  // The installed lambda refers to the local debugLines, so it must not stay in place after that
  // vector is gone.
  nf::SetDebugOutputSink(previous);
}

TEST_F(DataProtectionTest, AKeyFileThatIsNotAKeyIsNeverReplaced) {
  ASSERT_FALSE(Protect("x").empty());
  const std::string key = nf::DataProtectionKeyPath();
  // Five bytes stand where a key has 32. Protect has to fail and not write a new key, since that
  // would lose whatever the old one protected.
  std::ofstream(key, std::ios::trunc) << "short";
  EXPECT_TRUE(Protect("x").empty());
  EXPECT_EQ(nf::test::ReadWholeFile(key), "short");
}

TEST_F(DataProtectionTest, Base64TextFormRoundTrips) {
  const BYTE bytes[] = {0, 1, 2, 0xFE, 0xFF, 'a'};
  DWORD chars = 0;
  // With a null buffer the call reports the room needed, terminator included. The second call sets
  // chars to the length without the terminator, and the resize drops the spare place.
  ASSERT_TRUE(CryptBinaryToStringW(bytes, sizeof bytes, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, nullptr, &chars));
  std::u16string text(chars, u'\0');
  ASSERT_TRUE(CryptBinaryToStringW(bytes, sizeof bytes, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, text.data(), &chars));
  text.resize(chars);
  // Six bytes make two full groups of three, so there is no padding: 00 01 02 gives "AAEC" and FE
  // FF 61 gives "/v9h".
  EXPECT_EQ(text, u"AAEC/v9h");
  DWORD size = 0;
  // A length of 0 tells the call to read up to the terminator, which c_str() provides.
  ASSERT_TRUE(CryptStringToBinaryW(text.c_str(), 0, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr));
  std::string back(size, '\0');
  ASSERT_TRUE(CryptStringToBinaryW(text.c_str(), 0, CRYPT_STRING_BASE64, reinterpret_cast<BYTE*>(back.data()), &size,
                                   nullptr, nullptr));
  EXPECT_EQ(std::memcmp(back.data(), bytes, sizeof bytes), 0);
  // Even the size query refuses characters outside the base64 alphabet, here the "!".
  EXPECT_FALSE(CryptStringToBinaryW(u"not base64!", 0, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr));
}

}  // namespace
