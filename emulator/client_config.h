// The OAuth clients the emulator accepts, and the reader of the module's client configuration file.
#pragma once

#include <string>
#include <vector>

namespace nf::emu {

struct OAuthClient {
  std::string clientId;  // as sent on the wire, domain suffix included
  std::string secret;
  std::vector<std::string> redirectUris;
};

// One client per [set.X] section of the file: client_id + the shared client_id_suffix, client_secret,
// and as redirect addresses the set's relay_url and the shared refresh_redirect_url. Empty when the file
// cannot be read.
std::vector<OAuthClient> LoadClientsFromConf(const std::string& path);

}  // namespace nf::emu
