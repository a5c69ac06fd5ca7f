// drive-emulator on its own: it listens where it says, refuses a port that is in use, takes its folder
// along when it is stopped, and adds the files and folder the benchmarks ask for.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "emulator/drive_emulator.h"
#include "tests/support/loopback_port.h"
#include "tests/support/program_run.h"

namespace {

using nf::test::ProgramResult;
using nf::test::RunningProgram;

// Each test waits for this text before it reads Output(), so the port and the file paths it picks
// out must have been printed by then.
constexpr const char* kReady = "stop with Ctrl-C";

// Makes one TCP connection to the loopback address and closes it at once without sending anything;
// only the result of connect counts. The port and the address have to be in network byte order,
// hence htons and htonl.
bool Accepts(int port) {
  int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool connected = ::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(sock);
  return connected;
}

// What follows the label on its line of the output.
std::string After(const std::string& output, const std::string& label) {
  // A missing label gives an empty string. Callers that pass the result to std::stoi then get an
  // exception, which fails the test.
  size_t start = output.find(label);
  if (start == std::string::npos) return "";
  start += label.size();
  return output.substr(start, output.find('\n', start) - start);
}

// The parameter is the number of the signal that stops the emulator.
class StoppedEmulator : public ::testing::TestWithParam<int> {};

TEST_P(StoppedEmulator, ListensOnThePortItPrintsAndRemovesItsFolder) {
  RunningProgram emulator("drive-emulator", {});
  ASSERT_TRUE(emulator.WaitForOutput(kReady)) << emulator.Wait().err;
  std::string output = emulator.Output();
  int port = std::stoi(After(output, "listening on 127.0.0.1:"));
  std::string caFile = After(output, "CA file (NF_WINHTTP_CA_BUNDLE): ");
  std::string tokenFile = After(output, "demo access token in (mode 0600): ");
  EXPECT_TRUE(Accepts(port)) << output;
  // Has to hold before the test goes on: the later check that the folder is gone would also pass
  // for a path that never existed.
  ASSERT_TRUE(std::filesystem::exists(caFile)) << output;
  EXPECT_TRUE(std::filesystem::exists(tokenFile)) << output;

  emulator.Signal(GetParam());
  // The signal only asks the program to end. The folder and the port can be checked only after
  // Wait has returned.
  ProgramResult run = emulator.Wait();
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.err;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(caFile).parent_path()));
  // The same port accepted a connection earlier in this test, so a refusal now shows that the
  // listener went with the program.
  EXPECT_FALSE(Accepts(port));
}

// sigabbrev_np gives the signal's name without "SIG", so the two cases end in TERM and INT.
INSTANTIATE_TEST_SUITE_P(Signals, StoppedEmulator, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(EmulatorProgram, ListensOnTheGivenPort) {
  int port = nf::test::ClosedPort();
  RunningProgram emulator("drive-emulator", {"--no-demo", "--port", std::to_string(port)});
  ASSERT_TRUE(emulator.WaitForOutput(kReady)) << emulator.Wait().err;
  // The newline closes the number: without it, port 4000 would also be found in a line that says
  // 40001.
  EXPECT_NE(emulator.Output().find("listening on 127.0.0.1:" + std::to_string(port) + "\n"), std::string::npos)
      << emulator.Output();
  EXPECT_TRUE(Accepts(port));
}

TEST(EmulatorProgram, RefusesAPortAnotherEmulatorListensOn) {
  // This emulator runs inside the test process and lives until the test ends, so its port is taken
  // the whole time the second one tries it.
  nf::emu::DriveEmulator first;
  ASSERT_TRUE(first.Start());
  RunningProgram second("drive-emulator", {"--no-demo", "--port", std::to_string(first.Port())});
  // An emulator that did get the port would go on running, so the wait has a limit.
  ProgramResult run = second.Wait(std::chrono::seconds(30));
  EXPECT_TRUE(run.exited && run.exitStatus == 1) << run.out << run.err;
  EXPECT_NE(run.err.find("drive-emulator: cannot listen on 127.0.0.1:" + std::to_string(first.Port())),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out.find("listening"), std::string::npos) << run.out;
}

// Its Drive as a client sees it, with the demo account's token.
class DemoDrive {
 public:
  explicit DemoDrive(const std::string& output)
      : client_("127.0.0.1", std::stoi(After(output, "listening on 127.0.0.1:"))) {
    client_.set_ca_cert_path(After(output, "CA file (NF_WINHTTP_CA_BUNDLE): ").c_str());
    client_.enable_server_certificate_verification(true);
    // Targets are handed over already encoded. The "+" signs in the folder query stand for spaces
    // and must go out unchanged.
    client_.set_url_encode(false);
    // Extraction with >> stops at white space, so a newline at the end of the file does not get
    // into the token.
    std::ifstream(After(output, "demo access token in (mode 0600): ")) >> token_;
  }
  // The answer's body, empty unless the status is 200.
  std::string Get(const std::string& target) {
    httplib::Result result =
        client_.Get(target.c_str(), {{"Host", "www.googleapis.com"}, {"Authorization", "Bearer " + token_}});
    // The result is false when no answer came, so it is tested before the status is read.
    return result && result->status == 200 ? result->body : "";
  }

 private:
  httplib::SSLClient client_;
  std::string token_;
};

TEST(EmulatorProgram, AddsThePatternFilesAndTheFolderItIsAskedFor) {
  RunningProgram emulator("drive-emulator", {"--pattern-file", "1", "--pattern-file", "3", "--folder-of", "7"});
  ASSERT_TRUE(emulator.WaitForOutput(kReady)) << emulator.Wait().err;
  std::string output = emulator.Output();
  DemoDrive drive(output);
  // The sizes are held as 64-bit numbers for the product below: 3 MiB is 3 * 1024 * 1024 = 3145728
  // bytes.
  for (uint64_t mib : {1, 3}) {
    std::string id = After(output, "pattern file of " + std::to_string(mib) + " MiB: ");
    ASSERT_FALSE(id.empty()) << output;
    EXPECT_EQ(drive.Get("/drive/v2/files/" + id + "?alt=media").size(), mib * 1024 * 1024) << id;
  }
  std::string folder = After(output, "folder of 7 files: ");
  ASSERT_FALSE(folder.empty()) << output;
  // The query reads 'ID' in parents, with %27 for each quote. If Get returns an empty body,
  // cJSON_Parse gives null, the array size is 0, and the check fails without a crash.
  cJSON* list = cJSON_Parse(drive.Get("/drive/v2/files?q=%27" + folder + "%27+in+parents").c_str());
  EXPECT_EQ(cJSON_GetArraySize(cJSON_GetObjectItem(list, "items")), 7) << output;
  cJSON_Delete(list);
}

}  // namespace
