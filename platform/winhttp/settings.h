// Where requests really go and which CAs they trust: the environment, or what a test set in-process.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace nf::winhttp {

struct NetworkSettings {
  std::vector<std::string> connectTo;  // "HOST:PORT:ADDR:PORT" entries
  std::string caBundle;                // empty: the system's trust store
  std::optional<std::chrono::milliseconds> timeoutLimit;  // no wait of a new request is longer
};

NetworkSettings CurrentNetworkSettings();

}  // namespace nf::winhttp
