/*
 * Searches texts for secrets by turning each secret into the forms an encoder could give it and
 * comparing bytes. ReadSecretsFile and FilesUnder supply the two inputs, ScanForSecrets expands
 * the secrets through FormsOf and walks each text, and DescribeHits prints the result. Hits carry
 * the kind, form and offset but not the value, so a report can be printed without leaking what it
 * found. Nothing is kept between calls.
 */
#include "tests/integration/secrets/secret_scan.h"

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "tests/support/files.h"

namespace nf::test {
namespace {

// Windows of this length index the forms, so each artefact is read once whatever the number of secrets.
constexpr size_t kKeyLength = 8;

std::string Base64(const std::string& bytes) {
  // Each started group of three bytes becomes four characters, and EVP_EncodeBlock also writes a
  // terminating zero. Four bytes need 8 + 1 = 9; the returned length, 8, leaves out the zero.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string UrlAlphabet(std::string text) {
  for (char& c : text) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return text;
}

// The characters of the secret's base64 that do not depend on what stands before or after it when it
// is encoded inside a longer text starting `lead` bytes before a group of three.
std::string Base64Inside(const std::string& bytes, size_t lead) {
  const std::string encoded = Base64(std::string(lead, '\0') + bytes);
  // Character i holds bits 6i to 6i+5, so the first character free of the lead is 8 * lead / 6
  // rounded up, and the end is rounded down. With lead 1 and a 4-byte secret, which covers bits 8
  // to 39, first is 2 and last is 6: characters 2 to 5 are kept, and padding falls away too.
  const size_t first = (8 * lead + 5) / 6;
  const size_t last = 8 * (lead + bytes.size()) / 6;
  return last > first ? encoded.substr(first, last - first) : std::string();
}

std::string Hex(const std::string& bytes, const char* digits) {
  std::string out;
  // The bytes are taken as unsigned, because a negative char would index outside the digits.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string PercentEncoded(const std::string& text, const char* digits) {
  std::string out;
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

// Right for ASCII only, where the high byte of each code unit is zero: "ab" becomes 61 00 62 00.
std::string Utf16Le(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

void AddEncodings(const std::string& bytes, const std::string& prefix, std::vector<SecretForm>& forms) {
  forms.push_back({prefix + "raw", bytes});
  // Three leads are enough, since base64 repeats its alignment every three bytes.
  for (size_t lead = 0; lead < 3; ++lead) {
    const std::string inside = Base64Inside(bytes, lead);
    forms.push_back({prefix + "base64", inside});
    forms.push_back({prefix + "base64url", UrlAlphabet(inside)});
  }
  forms.push_back({prefix + "hex", Hex(bytes, "0123456789abcdef")});
  forms.push_back({prefix + "HEX", Hex(bytes, "0123456789ABCDEF")});
}

}  // namespace

std::vector<SecretForm> FormsOf(const std::string& secret) {
  std::vector<SecretForm> forms;
  AddEncodings(secret, "", forms);
  AddEncodings(Utf16Le(secret), "utf-16le ", forms);
  for (const char* digits : {"0123456789ABCDEF", "0123456789abcdef"}) {
    const std::string percent = PercentEncoded(secret, digits);
    // A secret with nothing to encode is already covered by its raw form.
    if (percent != secret) forms.push_back({"percent", percent});
  }
  // An empty text would match at every position.
  std::erase_if(forms, [](const SecretForm& f) { return f.text.empty(); });
  return forms;
}

std::vector<SecretHit> ScanForSecrets(const std::vector<Secret>& secrets, const std::vector<Artefact>& artefacts) {
  struct Entry {
    const Secret* secret;
    SecretForm form;
  };
  // Must be complete before the index is built: the keys are views into these strings and the
  // index holds pointers to the entries, so growing the vector later would leave both dangling.
  std::vector<Entry> entries;
  for (const Secret& s : secrets) {
    for (SecretForm& f : FormsOf(s.value)) entries.push_back({&s, std::move(f)});
  }
  // A multimap, because forms can share their first eight bytes, as base64 and base64url often do.
  std::unordered_multimap<std::string_view, const Entry*> byKey;
  std::vector<const Entry*> shortOnes;
  for (const Entry& e : entries) {
    if (e.form.text.size() >= kKeyLength) {
      byKey.emplace(std::string_view(e.form.text).substr(0, kKeyLength), &e);
    } else {
      shortOnes.push_back(&e);
    }
  }
  std::vector<SecretHit> hits;
  for (const Artefact& a : artefacts) {
    const std::string_view text(a.text);
    for (size_t at = 0; at + kKeyLength <= text.size(); ++at) {
      auto [from, to] = byKey.equal_range(text.substr(at, kKeyLength));
      for (auto it = from; it != to; ++it) {
        const Entry& e = *it->second;
        // Near the end substr returns fewer bytes, so a form that would run past the text compares
        // unequal.
        if (text.substr(at, e.form.text.size()) == e.form.text) hits.push_back({a.name, e.secret->kind, e.form.form, at});
      }
    }
    for (const Entry* e : shortOnes) {
      // Moves on by one byte, so overlapping matches count: "aa" in "aaa" is found at 0 and 1.
      for (size_t at = text.find(e->form.text); at != std::string_view::npos; at = text.find(e->form.text, at + 1)) {
        hits.push_back({a.name, e->secret->kind, e->form.form, at});
      }
    }
  }
  return hits;
}

std::vector<Secret> ReadSecretsFile(const std::string& path) {
  std::vector<Secret> secrets;
  std::set<std::string> seen;
  std::istringstream lines(ReadWholeFile(path));
  for (std::string line; std::getline(lines, line);) {
    // Splits at the first space, so a value may contain spaces. Lines without a space or without a
    // value are skipped.
    const size_t space = line.find(' ');
    if (space == std::string::npos || space + 1 == line.size()) continue;
    Secret s{line.substr(0, space), line.substr(space + 1)};
    if (seen.insert(s.kind + " " + s.value).second) secrets.push_back(std::move(s));
  }
  return secrets;
}

std::vector<Artefact> FilesUnder(const std::string& folder) {
  std::vector<Artefact> files;
  std::error_code error;
  // A folder that cannot be opened sets the error and gives an empty list.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // is_regular_file follows a link to its target, so links have to be ruled out separately.
    if (it->is_regular_file(error) && !it->is_symlink(error)) {
      files.push_back({it->path().string(), ReadWholeFile(it->path().string())});
    }
  }
  return files;
}

std::string DescribeHits(const std::vector<SecretHit>& hits) {
  std::string out;
  for (const SecretHit& h : hits) {
    out += h.artefact + ": " + h.kind + " as " + h.form + " at " + std::to_string(h.offset) + "\n";
  }
  return out;
}

}  // namespace nf::test
