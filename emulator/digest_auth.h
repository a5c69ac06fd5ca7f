// HTTP Digest authentication (MD5, qop "auth") on the server side: the challenge and the check.
#pragma once

#include <string>

namespace nf::emu {

std::string DigestChallenge(const std::string& realm, const std::string& nonce);
// True when the Authorization header answers our challenge for this method with the right password.
bool DigestAuthorizes(const std::string& authorization, const std::string& method, const std::string& realm,
                      const std::string& nonce, const std::string& user, const std::string& password);

}  // namespace nf::emu
