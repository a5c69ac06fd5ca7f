// The emulator reads the module's configuration file as the module does.
#include <gtest/gtest.h>

#include <fstream>

#include "emulator/client_config.h"
#include "tests/support/scratch_folder.h"

namespace nf::test {
namespace {

TEST(ClientConfiguration, ByteOrderMarkAtTheStartIsSkipped) {
  ScratchFolder scratch;
  std::string path = scratch.Sub("marked.conf");
  // The first three bytes are the UTF-8 byte order mark. If it were kept, the first line would not
  // begin with a bracket and the section could be missed.
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF[set.A]\nclient_id = 1-a\nclient_secret = s\n"
                                           "relay_url = https://relay.example\n[shared]\nclient_id_suffix = .x\n";
  std::vector<emu::OAuthClient> clients = emu::LoadClientsFromConf(path);
  ASSERT_EQ(clients.size(), 1u);
  // The suffix from the shared section is appended, although that section comes later: 1-a and .x
  // give 1-a.x.
  EXPECT_EQ(clients[0].clientId, "1-a.x");
  EXPECT_EQ(clients[0].secret, "s");
  EXPECT_EQ(clients[0].redirectUris, std::vector<std::string>{"https://relay.example"});
}

}  // namespace
}  // namespace nf::test
