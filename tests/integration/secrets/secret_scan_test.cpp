// The scanner finds a planted secret in each form it can take, in a longer text, and nothing in text that
// merely resembles it (the ciphertext of a protected token, another token).
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/integration/secrets/secret_scan.h"

namespace {

using nf::test::Artefact;
using nf::test::ScanForSecrets;
using nf::test::Secret;

// The two slashes matter: they make the percent-encoded form differ from the raw one.
const Secret kToken{"refresh_token", "1//9aIspAt5g3Qz4Vo8Xh2Qv6Jd1Pi4Tk5Xz9Ro7So"};

// The encoders here are separate from the scanner's own, so the planted texts do not come from the
// code under test.
std::string Base64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  out.resize(static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                                 reinterpret_cast<const unsigned char*>(bytes.data()),
                                                 static_cast<int>(bytes.size()))));
  return out;
}

std::string Hex(const std::string& bytes, const char* digits) {
  std::string out;
  for (unsigned char c : bytes) out += std::string{digits[c >> 4], digits[c & 15]};
  return out;
}

std::string Url(std::string text) {
  for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return text;
}

std::string Wide(const std::string& text) {
  std::string out;
  // The braces make a string of exactly two characters, the second a zero byte; parentheses would
  // select the constructor that takes a count and a character.
  for (char c : text) out += std::string{c, '\0'};
  return out;
}

// The form has to be spelled exactly as the scanner labels it, including the "utf-16le " prefix.
struct Planted {
  const char* form;
  std::string text;
};

TEST(SecretScan, FindsAPlantedSecretInEachForm) {
  // The plain base64 cases put zero, one and two bytes before the token, which covers each
  // position in a group of three. The JSON case has seven bytes in front, and 7 mod 3 = 1, so it
  // repeats the second alignment in the URL alphabet.
  const std::string& t = kToken.value;
  // Inside a longer encoded text at each alignment, as a settings value of several fields would be.
  const std::vector<Planted> cases = {
      {"raw", "{\"token\":\"" + t + "\"}"},
      {"percent", "refresh_token=1%2F%2F0eEmuQk3v9Zr2Lw8Xy1Tn5Hb7Gd4Fs6Jc0Pm2Aq&x=1"},
      {"percent", "refresh_token=1%2f%2f0eEmuQk3v9Zr2Lw8Xy1Tn5Hb7Gd4Fs6Jc0Pm2Aq"},
      {"base64", "data=" + Base64(t)},
      {"base64", "data=" + Base64("a" + t + "b")},
      {"base64", "data=" + Base64("ab" + t)},
      {"base64url", Url(Base64("{\"rt\":\"" + t + "\"}"))},
      {"hex", "blob " + Hex("x" + t + "y", "0123456789abcdef")},
      {"HEX", Hex(t, "0123456789ABCDEF")},
      {"utf-16le raw", "\xff\xfe" + Wide(t)},
      {"utf-16le base64", Base64(Wide("k=" + t))},
      {"utf-16le hex", Hex(Wide(t), "0123456789abcdef")},
  };
  for (const Planted& c : cases) {
    // Each text is scanned alone under the name "planted", so a hit can come from no other case.
    const auto hits = ScanForSecrets({kToken}, {{"planted", c.text}});
    // A text of one alphabet may read as another's too (base64 without '+' or '/' is also base64url).
    EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [&](const nf::test::SecretHit& h) {
      return h.form == c.form && h.kind == "refresh_token" && h.artefact == "planted";
    })) << c.form << ": " << nf::test::DescribeHits(hits);
  }
}

TEST(SecretScan, TextThatOnlyResemblesASecretIsNoHit) {
  // The other token has the same beginning as the real one and differs only in its last
  // characters. It therefore passes the scanner's eight-byte index and is turned down only by the
  // comparison of the full length. The empty text checks that one shorter than a window is
  // handled.
  const std::vector<Artefact> artefacts = {
      {"ciphertext", "\"token\":\"" + Base64(std::string("\x91\x07\x3c\xe2\x55\x10\xaa\x4f\x81\x02\x6b\xd3\x9e\x77\x20"
                                                            "\x1c\x5a\xf0\x38\xc4\x66\x0d\xb9\x42", 24)) + "\""},
      {"another token", "1//0eEmuQk3v9Zr2Lw8Xy1Tn5Hb7Gd4Fs6Jc0PmXX"},
      {"redacted", "POST oauth2.googleapis.com/oauth2/v3/token?refresh_token=REDACTED 200"},
      {"empty", ""},
  };
  // No form may match here, so a chance hit in an encoded form would fail the test as well.
  const auto hits = ScanForSecrets({kToken}, artefacts);
  EXPECT_TRUE(hits.empty()) << nf::test::DescribeHits(hits);
}

TEST(SecretScan, AHitNamesWhereAndHowButNeverTheSecret) {
  // The "x " in front puts the token at offset 2, which shows that offsets count from zero. The
  // second secret contains "/", "+" and "%" itself and must still be found as it stands.
  const auto hits = ScanForSecrets({kToken, {"code", "4/0Emu+abc%2F"}}, {{"a.log", "x " + kToken.value}, {"b.log", "4/0Emu+abc%2F"}});
  const std::string told = nf::test::DescribeHits(hits);
  EXPECT_NE(told.find("a.log: refresh_token as raw at 2"), std::string::npos) << told;
  EXPECT_NE(told.find("b.log: code as raw at 0"), std::string::npos) << told;
  // The same text is sure to contain two hits by now, so the absence of the token is not just that
  // of an empty report.
  EXPECT_EQ(told.find(kToken.value), std::string::npos) << told;
}

}  // namespace
