// The emulator with the module's shipped clients and two accounts, and an HTTPS client that reaches it
// under Google's host names (the Host header picks the service) with its CA trusted.
#pragma once

#include <cjson/cJSON.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <set>
#include <string>

#include "emulator/drive_emulator.h"
#include "emulator/incoming.h"

namespace nf::test {

inline constexpr const char* kAda = "ada@example.com";
inline constexpr const char* kBob = "bob@example.com";
inline constexpr const char* kScope = "https://www.googleapis.com/auth/drive";

// Owns a parsed JSON document.
struct Json {
  explicit Json(const std::string& text) : root(cJSON_Parse(text.c_str())) {}
  ~Json() { cJSON_Delete(root); }
  Json(const Json&) = delete;
  Json& operator=(const Json&) = delete;
  // The string at a dotted path ("error.errors.0.reason"); empty when absent.
  std::string Text(const std::string& path) const;
  const cJSON* At(const std::string& path) const;
  cJSON* root;
};

// The member names of a JSON object.
std::set<std::string> KeysOf(const cJSON* object);
// MD5 of the bytes in lower-case hex, as Drive gives md5Checksum.
std::string Md5Of(const std::string& bytes);

class EmulatorContract : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  static httplib::Result Get(const std::string& host, const std::string& target, httplib::Headers headers = {});
  static httplib::Result Post(const std::string& host, const std::string& target, const std::string& body,
                              const std::string& contentType, httplib::Headers headers = {});
  static httplib::Result Put(const std::string& host, const std::string& target, const std::string& body,
                             httplib::Headers headers = {}, const std::string& contentType = "application/octet-stream");
  static httplib::Result Patch(const std::string& host, const std::string& target, const std::string& body,
                               const std::string& contentType, httplib::Headers headers = {});
  // A client of its own, for requests that share one connection.
  static std::unique_ptr<httplib::SSLClient> NewClient();
  static httplib::Headers Bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

  static const emu::OAuthClient& Reader() { return clients_[0]; }
  static std::string AdaToken();

  static std::unique_ptr<emu::DriveEmulator> emulator_;
  static std::vector<emu::OAuthClient> clients_;
};

}  // namespace nf::test
