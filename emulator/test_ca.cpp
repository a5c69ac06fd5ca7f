/*
 * Makes two self-signed roots and four server certificates in memory with OpenSSL. The constructor
 * does all of it in order: keys, then roots, then the server certificates, because each step signs
 * with what the one before produced. The four server certificates share one server key, so a
 * server can change certificate without changing key. Construction stops early when a key or root
 * is missing, and Valid reports the outcome, so ask it before using the accessors. Certificate and
 * ServerKey hand out borrowed pointers that die with the object.
 */
#include "emulator/test_ca.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace nf::emu {
namespace {

constexpr long kDay = 24 * 60 * 60;

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

KeyPtr NewKey() { return KeyPtr(EVP_EC_gen("P-256")); }

// The context carries issuer and subject because some values are computed: "hash" comes from the
// subject's public key, which must be set by then, and "keyid:always" from the issuer's own key
// identifier. X509_add_ext stores a copy, so the extension is freed here whether or not it was
// added.
bool AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (!ext) return false;
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// Filled by position in the constructor's braces, so a field that is moved or inserted shifts the
// values there. The raw pointers are borrowed and need to live only until MakeCertificate returns.
struct CertRequest {
  std::string commonName;
  EVP_PKEY* subjectKey = nullptr;
  X509* issuer = nullptr;  // none: self-signed
  EVP_PKEY* issuerKey = nullptr;
  bool authority = false;
  std::vector<std::string> names;
  // Both limits are offsets in seconds from the moment of making; a negative one lies in the past.
  long notBefore = -kDay;
  long notAfter = 90 * kDay;
  long serial = 1;
};

CertPtr MakeCertificate(const CertRequest& r) {
  CertPtr cert(X509_new());
  // The encoded version counts from zero: 2 means X.509 v3, the version that may carry extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), r.serial);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), r.notBefore);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), r.notAfter);
  X509_set_pubkey(cert.get(), r.subjectKey);
  // This is the certificate's own name object, so entries added to it need no separate set call.
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Drive emulator"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(r.commonName.c_str()), -1, -1, 0);
  // A root names itself as issuer, so its subject has to be complete before it is copied on the
  // next line.
  X509* issuer = r.issuer ? r.issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(issuer));
  // Roots need this too: the authority key identifier of a server certificate is read from it.
  bool ok = AddExtension(cert.get(), issuer, NID_subject_key_identifier, "hash");
  if (r.authority) {
    ok = ok && AddExtension(cert.get(), issuer, NID_basic_constraints, "critical,CA:TRUE");
    ok = ok && AddExtension(cert.get(), issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    std::string alt;
    for (const std::string& n : r.names) alt += (alt.empty() ? "" : ",") + std::string("DNS:") + n;
    alt += ",IP:127.0.0.1";
    ok = ok && AddExtension(cert.get(), issuer, NID_authority_key_identifier, "keyid:always");
    ok = ok && AddExtension(cert.get(), issuer, NID_basic_constraints, "critical,CA:FALSE");
    ok = ok && AddExtension(cert.get(), issuer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    ok = ok && AddExtension(cert.get(), issuer, NID_ext_key_usage, "serverAuth");
    ok = ok && AddExtension(cert.get(), issuer, NID_subject_alt_name, alt);
  }
  // Signing comes last because the signature covers everything set above. Without an issuer key
  // the subject's key signs, which makes the certificate self-signed. X509_sign returns the
  // signature's size, and zero means failure.
  if (!ok || X509_sign(cert.get(), r.issuerKey ? r.issuerKey : r.subjectKey, EVP_sha256()) == 0) return nullptr;
  return cert;
}

}  // namespace

struct TestCertificates::Parts {
  KeyPtr caKey, otherCaKey, serverKey;
  CertPtr ca, otherCa;
  CertPtr trusted, unknownCa, wrongName, expired;
};

TestCertificates::TestCertificates(const std::vector<std::string>& hostNames) : parts_(new Parts) {
  Parts& p = *parts_;
  p.caKey = NewKey();
  p.otherCaKey = NewKey();
  p.serverKey = NewKey();
  if (!p.caKey || !p.otherCaKey || !p.serverKey) return;
  p.ca = MakeCertificate({"Drive emulator test CA", p.caKey.get(), nullptr, nullptr, true, {}, -kDay, 365 * kDay, 1});
  p.otherCa = MakeCertificate({"Unknown test CA", p.otherCaKey.get(), nullptr, nullptr, true, {}, -kDay, 365 * kDay, 2});
  if (!p.ca || !p.otherCa) return;
  std::string cn = hostNames.empty() ? "localhost" : hostNames.front();
  p.trusted = MakeCertificate({cn, p.serverKey.get(), p.ca.get(), p.caKey.get(), false, hostNames, -kDay, 90 * kDay, 10});
  // Same names, key and dates as the trusted one; just the issuer differs, so a client that knows
  // only the root from CaPem finds no chain.
  p.unknownCa = MakeCertificate({cn, p.serverKey.get(), p.otherCa.get(), p.otherCaKey.get(), false, hostNames, -kDay, 90 * kDay, 11});
  p.wrongName = MakeCertificate({"wrong-name.invalid", p.serverKey.get(), p.ca.get(), p.caKey.get(), false,
                                 {"wrong-name.invalid"}, -kDay, 90 * kDay, 12});
  // Valid from 60 to 30 days ago, with the right issuer and names, so the dates are the sole
  // reason to reject it.
  p.expired = MakeCertificate({cn, p.serverKey.get(), p.ca.get(), p.caKey.get(), false, hostNames, -60 * kDay, -30 * kDay, 13});
}

// Defined here, where Parts is complete, because unique_ptr must see the whole type to delete it.
TestCertificates::~TestCertificates() = default;

// The roots need no test of their own: no server certificate is made unless both exist.
bool TestCertificates::Valid() const {
  const Parts& p = *parts_;
  return p.trusted && p.unknownCa && p.wrongName && p.expired;
}

// Gives only the root behind the trusted certificate. The memory BIO owns the bytes that data
// points to, so they are copied before it is freed.
std::string TestCertificates::CaPem() const {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, parts_->ca.get());
  char* data = nullptr;
  long length = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<size_t>(length));
  BIO_free(bio);
  return pem;
}

X509* TestCertificates::Certificate(ServerCertificate kind) const {
  switch (kind) {
    case ServerCertificate::UnknownCa:
      return parts_->unknownCa.get();
    case ServerCertificate::WrongName:
      return parts_->wrongName.get();
    case ServerCertificate::Expired:
      return parts_->expired.get();
    default:
      return parts_->trusted.get();
  }
}

EVP_PKEY* TestCertificates::ServerKey() const { return parts_->serverKey.get(); }

}  // namespace nf::emu
