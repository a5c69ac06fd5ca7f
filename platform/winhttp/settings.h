// Where requests really go and which CAs they trust: the environment, or what a test set in-process.
#pragma once

#include <string>
#include <vector>

namespace nf::winhttp {

struct NetworkSettings {
  std::vector<std::string> connectTo;  // "HOST:PORT:ADDR:PORT" entries
  std::string caBundle;                // empty: the system's trust store
};

NetworkSettings CurrentNetworkSettings();

}  // namespace nf::winhttp
