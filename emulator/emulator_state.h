// Everything a running emulator holds, shared by its public face and its request handling.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "emulator/drive_emulator.h"
#include "emulator/drive_store.h"
#include "emulator/faults.h"
#include "emulator/oauth.h"
#include "emulator/test_ca.h"

namespace httplib {
class SSLServer;
}

namespace nf::emu {

struct DriveEmulator::State {
  std::vector<OAuthClient> clients;
  DriveStore store;
  OAuthService oauth;
  FaultTable faults;

  std::unique_ptr<TestCertificates> certificates;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  int port = 0;
  std::string folder;  // owned temporary folder: CA file and uploaded bodies
  std::string caFile;
  std::vector<std::string> hostNames;
  std::atomic<uint64_t> uploadCounter{0};

  std::mutex mutex;  // guards what follows
  std::string signInUser;
  bool consentRefused = false;
  std::deque<LoggedRequest> log;  // the latest kRequestLogLimit
  uint64_t requestCount = 0;

  // Stalls wait on this, so that stopping does not wait for them.
  std::mutex stopMutex;
  std::condition_variable stopSignal;
  bool stopping = false;
};

// Registers the request handlers on state.server.
void InstallHandlers(DriveEmulator::State& state);

}  // namespace nf::emu
