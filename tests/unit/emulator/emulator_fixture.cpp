/*
 * Starts one emulator for a whole test suite, sends HTTPS requests to it and picks the JSON
 * answers apart. SetUpTestSuite has to succeed first, because the request helpers take the port,
 * the CA file and the clients from shared statics. Each verb helper builds a client, adds the Host
 * header and sends a single request. The emulator is not rebuilt between tests, so what one test
 * stores or switches stays for the next.
 */
#include "tests/unit/emulator/emulator_fixture.h"

#include <openssl/evp.h>

namespace nf::test {

std::unique_ptr<emu::DriveEmulator> EmulatorContract::emulator_;
std::vector<emu::OAuthClient> EmulatorContract::clients_;

// Takes one key per turn. In "items.0.title" the "0" is met at an array and becomes an index;
// other keys are looked up as members, without regard to case. A step that finds nothing makes
// node null and ends the walk. An empty path looks for a member with an empty name, so it does not
// give the root.
const cJSON* Json::At(const std::string& path) const {
  const cJSON* node = root;
  size_t start = 0;
  while (node && start <= path.size()) {
    size_t end = path.find('.', start);
    std::string key = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    node = cJSON_IsArray(node) ? cJSON_GetArrayItem(node, std::atoi(key.c_str())) : cJSON_GetObjectItem(node, key.c_str());
    // The loop must end here: npos + 1 wraps to 0 and would walk the path again from its start.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return node;
}

std::string Json::Text(const std::string& path) const {
  const cJSON* node = At(path);
  // A null node is not a string either, so an absent member, a number and a real empty string look
  // alike to the caller.
  return cJSON_IsString(node) ? node->valuestring : "";
}

std::set<std::string> KeysOf(const cJSON* object) {
  std::set<std::string> keys;
  const cJSON* member = nullptr;
  cJSON_ArrayForEach(member, object) {
    if (member->string) keys.insert(member->string);
  }
  return keys;
}

std::string Md5Of(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: byte 0x3f gives "3f".
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

void EmulatorContract::SetUpTestSuite() {
  clients_ = emu::LoadClientsFromConf(NF_SOURCE_DIR "/res/nimbusfolio.conf");
  // Reader() indexes clients_ without a check, and tests use clients_[1] too.
  ASSERT_EQ(clients_.size(), 2u);
  emulator_ = std::make_unique<emu::DriveEmulator>(clients_);
  ASSERT_TRUE(emulator_->Start());
  emulator_->AddUser(kAda, "Ada Lovelace");
  emulator_->AddUser(kBob, "Bob Builder");
}

void EmulatorContract::TearDownTestSuite() { emulator_.reset(); }

namespace {

std::unique_ptr<httplib::SSLClient> MakeClient(const emu::DriveEmulator& emulator) {
  auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", emulator.Port());
  client->set_ca_cert_path(emulator.CaFile().c_str());
  client->enable_server_certificate_verification(true);
  client->set_read_timeout(10, 0);
  client->set_connection_timeout(5, 0);
  client->set_url_encode(false);  // targets go on the wire exactly as the module writes them
  return client;
}

httplib::Headers WithHost(const std::string& host, httplib::Headers headers) {
  headers.emplace("Host", host);
  return headers;
}

}  // namespace

httplib::Result EmulatorContract::Get(const std::string& host, const std::string& target, httplib::Headers headers) {
  return MakeClient(*emulator_)->Get(target.c_str(), WithHost(host, std::move(headers)));
}

httplib::Result EmulatorContract::Post(const std::string& host, const std::string& target, const std::string& body,
                                       const std::string& contentType, httplib::Headers headers) {
  return MakeClient(*emulator_)->Post(target.c_str(), WithHost(host, std::move(headers)), body, contentType.c_str());
}

httplib::Result EmulatorContract::Put(const std::string& host, const std::string& target, const std::string& body,
                                      httplib::Headers headers, const std::string& contentType) {
  return MakeClient(*emulator_)->Put(target.c_str(), WithHost(host, std::move(headers)), body, contentType.c_str());
}

httplib::Result EmulatorContract::Patch(const std::string& host, const std::string& target, const std::string& body,
                                        const std::string& contentType, httplib::Headers headers) {
  return MakeClient(*emulator_)->Patch(target.c_str(), WithHost(host, std::move(headers)), body, contentType.c_str());
}

// Adds no Host header, so the caller must put one in its requests.
std::unique_ptr<httplib::SSLClient> EmulatorContract::NewClient() { return MakeClient(*emulator_); }

std::string EmulatorContract::AdaToken() { return emulator_->IssueTokens(kAda, Reader().clientId).accessToken; }

}  // namespace nf::test
