// drive-emulator: the Google OAuth and Drive emulator on its own, with the demo drive, until interrupted.
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "emulator/demo_drive.h"
#include "emulator/drive_emulator.h"

namespace {

// Starting at 256 keeps the codes apart from one-byte character values.
enum OptionCode { kConf = 256, kPort, kNoDemo };

constexpr nf::cli::Program kProgram{
    "drive-emulator",
    "usage: drive-emulator [--conf FILE] [--port N] [--no-demo]\n"
    "  --conf FILE  client settings to accept (default: nimbusfolio.conf beside the program)\n"
    "  --port N     port on 127.0.0.1, 1 to 65535, not in use (default: a free one)\n"
    "  --no-demo    start with an empty drive\n"
    "  --help       this text\n"
    "  --version    the program's version\n"
    "It runs until SIGINT (Ctrl-C) or SIGTERM, and then removes its folder (CA file, uploads, token).\n"};

constexpr uint64_t kHighestPort = 65535;

// The link names the running program itself, so the settings are found whatever the working
// directory; argv0 serves only when the link cannot be read.
std::string DefaultConf(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = argv0;
  return (self.parent_path() / "nimbusfolio.conf").string();
}

// The token is a secret: it goes into a file only its owner can read, never onto the terminal.
std::string WriteTokenFile(const std::string& folder, const std::string& token) {
  std::string path = folder + "/demo-access-token";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return "";
  // A short write counts as failure, and the caller then gets an empty path.
  bool ok = ::write(fd, token.data(), token.size()) == static_cast<ssize_t>(token.size());
  ::close(fd);
  return ok ? path : "";
}

}  // namespace

int main(int argc, char** argv) {
  std::string conf;
  // 0 stands for no choice and leaves the port to Start; --port cannot give it, as its range
  // begins at 1.
  int port = 0;
  bool demo = true;
  nf::cli::ParsedCommandLine parsed = nf::cli::ParseCommandLine(
      kProgram, argc, argv, {{"conf", true, kConf}, {"port", true, kPort}, {"no-demo", false, kNoDemo}},
      [&](int code, const char* value) -> std::optional<std::string> {
        if (code == kConf) conf = value;
        if (code == kNoDemo) demo = false;
        if (code == kPort) {
          std::optional<uint64_t> number = nf::cli::ParseNumber(value, 1, kHighestPort);
          // The returned text is the error message; nullopt accepts the option.
          if (!number) return "--port takes a number from 1 to 65535, not '" + std::string(value) + "'";
          port = static_cast<int>(*number);
        }
        return std::nullopt;
      });
  if (parsed.exitStatus) return *parsed.exitStatus;
  if (!parsed.operands.empty()) return nf::cli::UsageError(kProgram, "unknown argument " + parsed.operands.front());
  // Noted before the default fills conf in: missing clients are a usage error when the user named
  // the file, and status 1 otherwise.
  bool confGiven = !conf.empty();
  if (conf.empty()) conf = DefaultConf(argv[0]);
  std::vector<nf::emu::OAuthClient> clients = nf::emu::LoadClientsFromConf(conf);
  if (clients.empty()) {
    std::cerr << "drive-emulator: no OAuth clients in " << conf << " (a [set.X] section with client_id)\n";
    return confGiven ? nf::cli::kUsageErrorStatus : 1;
  }

  // Block the stop signals before any thread starts, so that sigwait alone receives them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  nf::emu::DriveEmulator emulator(clients);
  if (!emulator.Start(port)) {
    if (port != 0) {
      std::cerr << "drive-emulator: cannot listen on 127.0.0.1:" << port << " (is the port in use?)\n";
    } else {
      std::cerr << "drive-emulator: cannot start\n";
    }
    return 1;
  }
  // The token is placed beside the CA file, in the folder that is removed at the end.
  std::string folder = std::filesystem::path(emulator.CaFile()).parent_path().string();
  std::cout << "drive-emulator listening on 127.0.0.1:" << emulator.Port() << "\n";
  std::cout << "host names:";
  for (const std::string& host : emulator.HostNames()) std::cout << " " << host;
  std::cout << "\nconnect-to map (NF_WINHTTP_CONNECT_TO): " << emulator.ConnectToMap() << "\n";
  std::cout << "CA file (NF_WINHTTP_CA_BUNDLE): " << emulator.CaFile() << "\n";
  std::cout << "accepted clients from " << conf << ":";
  for (const auto& client : clients) std::cout << " " << client.clientId;
  std::cout << "\n";
  if (demo) {
    nf::emu::SeedDemoDrive(emulator);
    // front() is valid because an empty client list has already ended the program.
    std::string tokenFile = WriteTokenFile(folder, emulator.IssueTokens(nf::emu::kDemoEmail, clients.front().clientId).accessToken);
    std::cout << "demo account: " << nf::emu::kDemoEmail << "\n";
    // The hints rely on the token file, so without it they are dropped and the emulator runs on.
    if (!tokenFile.empty()) {
      // The command reads the token with cat when it runs, so the secret is not printed.
      // --connect-to sends the connection to the local port while the URL keeps the real host
      // name, which is the one the certificate is checked against.
      std::cout << "demo access token in (mode 0600): " << tokenFile << "\n"
                << "list the demo drive:\n  curl --cacert " << emulator.CaFile() << " --connect-to "
                << nf::emu::kApiHost << ":443:127.0.0.1:" << emulator.Port()
                << " -H \"Authorization: Bearer $(cat " << tokenFile << ")\" "
                << "\"https://www.googleapis.com/drive/v2/files?q=%27root%27+in+parents+and+trashed+%3D+false\"\n";
    }
  }
  // endl flushes, which matters when the output is a pipe or file: the program now blocks, and a
  // reader could otherwise wait for the lines above.
  std::cout << "stop with Ctrl-C" << std::endl;

  int received = 0;
  // Both signals are blocked, so they stay pending until sigwait takes one; a Ctrl-C that arrives
  // after the blocking but before this call is not lost.
  sigwait(&signals, &received);
  emulator.Stop();
  return 0;
}
