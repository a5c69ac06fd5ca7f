/*
 * Builds a Digest challenge and checks the header a client sends in reply. The check parses the
 * header into a map, compares the echoed values, then recomputes the response hash from the
 * password. Nothing is remembered between the two steps, so the caller must pass the same realm
 * and nonce to both.
 */
#include "emulator/digest_auth.h"
#include "emulator/text_util.h"

#include <openssl/evp.h>

#include <map>

namespace nf::emu {
namespace {

std::string Md5Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  return ToHex(digest, length);
}

// name=value and name="value" pairs after the scheme word.
std::map<std::string, std::string> Parameters(const std::string& text) {
  std::map<std::string, std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
    size_t equals = text.find('=', i);
    if (equals == std::string::npos) break;
    std::string name = text.substr(i, equals - i);
    i = equals + 1;
    std::string value;
    if (i < text.size() && text[i] == '"') {
      size_t close = text.find('"', i + 1);
      // An unclosed quote ends the parse; the pairs read before it are kept.
      if (close == std::string::npos) break;
      value = text.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      // In nc=00000001,cnonce="x" the first value ends at the comma, which the next pass skips.
      size_t end = text.find(',', i);
      if (end == std::string::npos) end = text.size();
      value = text.substr(i, end - i);
      i = end;
    }
    out[name] = value;
  }
  return out;
}

}  // namespace

std::string DigestChallenge(const std::string& realm, const std::string& nonce) {
  return "Digest realm=\"" + realm + "\", qop=\"auth\", algorithm=MD5, nonce=\"" + nonce + "\", opaque=\"" +
         Md5Hex(realm) + "\"";
}

bool DigestAuthorizes(const std::string& authorization, const std::string& method, const std::string& realm,
                      const std::string& nonce, const std::string& user, const std::string& password) {
  if (authorization.rfind("Digest ", 0) != 0) return false;
  auto p = Parameters(authorization.substr(7));
  // A parameter missing from the header reads as an empty string, so a header without qop is
  // refused.
  if (p["username"] != user || p["realm"] != realm || p["nonce"] != nonce || p["qop"] != "auth") return false;
  std::string ha1 = Md5Hex(user + ":" + realm + ":" + password);
  // The method is part of this hash, so an answer computed for GET fails for PUT.
  std::string ha2 = Md5Hex(method + ":" + p["uri"]);
  std::string expected = Md5Hex(ha1 + ":" + nonce + ":" + p["nc"] + ":" + p["cnonce"] + ":auth:" + ha2);
  return p["response"] == expected;
}

}  // namespace nf::emu
