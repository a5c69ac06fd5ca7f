// Each certificate check can be switched off alone, and only by its own flag.
#include <gtest/gtest.h>

#include "tests/unit/winhttp/winhttp_fixture.h"

namespace nf::test {
namespace {

struct CertificateCase {
  const char* name;
  emu::ServerCertificate certificate;
  // Of the three flags, the one that waives the check this certificate fails.
  DWORD ownFlag;
};

class SecurityFlags : public EmulatorTest, public ::testing::WithParamInterface<CertificateCase> {
 protected:
  // Gives 0 only for a 200 answer, else the last error or the HTTP status, so one comparison tells
  // success, a failed handshake and a refusal by the server apart. Each call opens an exchange of
  // its own, and the flags must be set between opening the request and sending it.
  DWORD GetAboutWithFlags(DWORD flags) {
    Exchange x;
    if (!x.Open("www.googleapis.com", 443, "GET", WithToken("/drive/v2/about"), true)) return GetLastError();
    if (!WinHttpSetOption(x.request, WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags)) return GetLastError();
    DWORD error = x.SendAndReceive();
    return error ? error : (x.Status() == 200 ? 0 : x.Status());
  }
};

constexpr DWORD kAllThree =
    SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_CN_INVALID | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID;

TEST_P(SecurityFlags, OnlyTheOwnFlagLetsTheCertificateThrough) {
  const CertificateCase& c = GetParam();
  // The count of 3 matches the next three requests: no flag, the other two flags, the own flag.
  emulator_->ServeCertificate(c.certificate, 3);
  EXPECT_EQ(GetAboutWithFlags(0), ERROR_WINHTTP_SECURE_FAILURE);
  // For UnknownCa this leaves the wrong-name and expired flags set, which must not excuse an
  // unknown issuer.
  EXPECT_EQ(GetAboutWithFlags(kAllThree & ~c.ownFlag), ERROR_WINHTTP_SECURE_FAILURE);
  EXPECT_EQ(GetAboutWithFlags(c.ownFlag), 0u);
  // With the fault used up, the trusted certificate needs no flag.
  EXPECT_EQ(GetAboutWithFlags(0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, SecurityFlags,
    ::testing::Values(CertificateCase{"UnknownCa", emu::ServerCertificate::UnknownCa, SECURITY_FLAG_IGNORE_UNKNOWN_CA},
                      CertificateCase{"WrongName", emu::ServerCertificate::WrongName, SECURITY_FLAG_IGNORE_CERT_CN_INVALID},
                      CertificateCase{"Expired", emu::ServerCertificate::Expired, SECURITY_FLAG_IGNORE_CERT_DATE_INVALID}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nf::test
