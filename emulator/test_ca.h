// A throw-away certificate authority made at start, and the server certificates signed with it: the
// trusted one for the served host names, and the faulty ones a test can ask for.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

namespace nf::emu {

enum class ServerCertificate { Trusted, UnknownCa, WrongName, Expired };

class TestCertificates {
 public:
  explicit TestCertificates(const std::vector<std::string>& hostNames);
  ~TestCertificates();
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  bool Valid() const;
  std::string CaPem() const;
  X509* Certificate(ServerCertificate kind) const;
  EVP_PKEY* ServerKey() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace nf::emu
