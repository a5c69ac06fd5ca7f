// Looks for secrets in what a run wrote: each secret in every form it could take on its way into a
// file (as it stands, percent-encoded, UTF-16, base64 in both alphabets at each alignment it can have
// inside a longer encoding, hex), so a token that was merely encoded is found as well as a raw one.
#pragma once

#include <string>
#include <vector>

namespace nf::test {

struct Secret {
  std::string kind;   // access_token, refresh_token, code, code_verifier, client_secret
  std::string value;
};

struct Artefact {
  std::string name;  // a path, or what the text is ("transcript of x.scn")
  std::string text;
};

struct SecretHit {
  std::string artefact;
  std::string kind;
  std::string form;  // "raw", "percent", "base64", "base64url", "hex", "HEX", each of them "utf-16le ..."
  size_t offset = 0;
};

struct SecretForm {
  std::string form;
  std::string text;
};

// The forms of one secret that Scan looks for.
std::vector<SecretForm> FormsOf(const std::string& secret);

// Every place a form of a secret stands; a hit names where and how, never the secret itself.
std::vector<SecretHit> ScanForSecrets(const std::vector<Secret>& secrets, const std::vector<Artefact>& artefacts);

// The emulator's secrets file: lines "KIND VALUE"; each secret once.
std::vector<Secret> ReadSecretsFile(const std::string& path);

// Every regular file under the folder, at any depth (links are not followed).
std::vector<Artefact> FilesUnder(const std::string& folder);

// "file: code_verifier as base64url at 120" lines, one per hit.
std::string DescribeHits(const std::vector<SecretHit>& hits);

}  // namespace nf::test
