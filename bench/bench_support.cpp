#include "bench/bench_support.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "emulator/content.h"

extern char** environ;

namespace nf::bench {
namespace {

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

// The emulator may be making an upload's file while the folder goes: try again a few times.
void RemoveFolder(const std::string& path) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    if (!std::filesystem::exists(path, error)) return;
  }
}

void RemoveOnStopSignal(std::string path) {
  sigset_t signals = StopSignals();
  int received = 0;
  if (sigwait(&signals, &received) != 0) return;
  RemoveFolder(path);
  // End as the signal would have ended the program.
  std::signal(received, SIG_DFL);
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  raise(received);
}

}  // namespace

std::optional<int> ParseSizeCommandLine(const nf::cli::Program& program, int argc, char** argv, uint64_t* mib) {
  auto wrongSize = [&](const std::string& given) {
    return nf::cli::UsageError(program, "the size is a number of MiB from 1 to " + std::to_string(kMaxMiB) +
                                            ", not '" + given + "'");
  };
  // A negative size would otherwise be taken for an unknown option.
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-' && std::isdigit(static_cast<unsigned char>(argv[i][1]))) return wrongSize(argv[i]);
  }
  nf::cli::ParsedCommandLine parsed =
      nf::cli::ParseCommandLine(program, argc, argv, {}, [](int, const char*) { return std::nullopt; });
  if (parsed.exitStatus) return parsed.exitStatus;
  if (parsed.operands.size() > 1) return nf::cli::UsageError(program, "unknown argument " + parsed.operands[1]);
  *mib = kDefaultMiB;
  if (parsed.operands.empty()) return std::nullopt;
  std::optional<uint64_t> size = nf::cli::ParseNumber(parsed.operands[0], 1, kMaxMiB);
  if (!size) return wrongSize(parsed.operands[0]);
  *mib = *size;
  return std::nullopt;
}

RunFolder::RunFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/nf-bench-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror(("cannot make a folder like " + pattern).c_str());
    return;
  }
  path_ = pattern;
  setenv("TMPDIR", path_.c_str(), 1);
  sigset_t signals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread(RemoveOnStopSignal, path_).detach();
}

RunFolder::~RunFolder() {
  if (valid()) RemoveFolder(path_);
}

bool WriteOwnerOnlyFile(const std::string& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

bool RunCurl(const std::string& caFile, int port, const std::string& headerFile,
             const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {"curl", "-sS", "-f", "-o", "/dev/null", "--cacert", caFile, "--connect-to",
                                    "www.googleapis.com:443:127.0.0.1:" + std::to_string(port), "-H",
                                    "@" + headerFile};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // We block the stop signals for our waiting thread; curl must not inherit that.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t child = 0;
  int spawned = posix_spawnp(&child, "curl", nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return false;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WritePatternFile(const std::string& path, uint64_t size, uint32_t seed) {
  std::ofstream out(path, std::ios::binary);
  std::vector<char> block(1 << 20);
  for (uint64_t offset = 0; out && offset < size; offset += block.size()) {
    nf::emu::FillPattern(seed, offset, block.data(), block.size());
    out.write(block.data(), static_cast<std::streamsize>(std::min<uint64_t>(block.size(), size - offset)));
  }
  out.close();
  return !out.fail();
}

}  // namespace nf::bench
