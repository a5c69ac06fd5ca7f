/*
 * Makes curl's OpenSSL handshake obey a TlsPolicy. ApplyTlsPolicy registers OnSslContext, which
 * curl runs on the SSL_CTX it sets up; that attaches the policy to the context and names the host
 * to match. During the handshake VerifyCallback fetches the policy back and decides whether a flag
 * excuses the failure at hand. The policy is held by pointer, so it must outlive the transfers
 * made with the handle.
 */
#include "platform/winhttp/tls_policy.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <mutex>

#include "platform/winhttp/winhttp.h"

namespace nf::winhttp {
namespace {

// The static is initialised once, even with several threads, so OnSslContext and VerifyCallback
// use the same slot.
int PolicyIndex() {
  static int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

DWORD FlagThatIgnores(int error) {
  switch (error) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
    case X509_V_ERR_CERT_CHAIN_TOO_LONG:
      return SECURITY_FLAG_IGNORE_UNKNOWN_CA;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return SECURITY_FLAG_IGNORE_CERT_CN_INVALID;
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
    case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD:
      return SECURITY_FLAG_IGNORE_CERT_DATE_INVALID;
    // No flag excuses any other error, a revoked certificate for instance.
    default:
      return 0;
  }
}

int VerifyCallback(int ok, X509_STORE_CTX* store) {
  if (ok) return 1;
  auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  auto* policy = ssl ? static_cast<TlsPolicy*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), PolicyIndex())) : nullptr;
  DWORD flag = FlagThatIgnores(X509_STORE_CTX_get_error(store));
  // The test for 0 is needed: securityFlags & 0 equals 0 for every policy, so an error without a
  // flag would otherwise pass.
  if (policy && flag != 0 && (policy->securityFlags & flag) == flag) {
    // Clear the error so that the result curl reads after the handshake is a success.
    X509_STORE_CTX_set_error(store, X509_V_OK);
    return 1;
  }
  return 0;
}

CURLcode OnSslContext(CURL*, void* sslContext, void* data) {
  auto* ctx = static_cast<SSL_CTX*>(sslContext);
  auto* policy = static_cast<TlsPolicy*>(data);
  SSL_CTX_set_ex_data(ctx, PolicyIndex(), policy);
  X509_VERIFY_PARAM* param = SSL_CTX_get0_param(ctx);
  // This call fails for text that is not an IP address, and only then is the host matched as a DNS
  // name.
  if (X509_VERIFY_PARAM_set1_ip_asc(param, policy->host.c_str()) != 1) {
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    X509_VERIFY_PARAM_set1_host(param, policy->host.c_str(), policy->host.size());
  }
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, &VerifyCallback);
  return CURLE_OK;
}

}  // namespace

void ApplyTlsPolicy(CURL* easy, TlsPolicy* policy) {
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  // curl's own check would refuse a mismatch even where SECURITY_FLAG_IGNORE_CERT_CN_INVALID
  // allows it.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &OnSslContext);
  curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, policy);
}

}  // namespace nf::winhttp
