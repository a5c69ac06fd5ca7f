/*
 * Supplies what the benchmarks share: command line parsing, a scratch folder, the emulator as a
 * child process, curl runs, and timing of our code against curl. A program makes its RunFolder
 * first, which blocks the stop signals and starts a thread that waits for them, then starts the
 * emulator and reads ids, paths and the port from its captured output. The emulator's pid and a
 * stopping flag are shared between the main thread and the waiting one, so that a stop signal ends
 * the emulator, removes the folder and only then ends the program.
 */
#include "bench/bench_support.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "emulator/content.h"
#include "platform/base/utf.h"
#include "platform/kernel/kernel.h"

extern char** environ;

namespace nf::bench {
namespace {

// Start reads the emulator's output up to this text, and Printed can find only what was read by
// then.
constexpr const char* kEmulatorReady = "stop with Ctrl-C\n";
constexpr int kSeriesCode = 256;

// The emulator process while it runs; whoever takes it from here stops it.
std::atomic<pid_t> g_emulator{0};
// A stop signal has come: the program ends by it, once the waiting thread has removed its files.
std::atomic<bool> g_stopping{false};

// Both the main thread and the signal thread may call this. The exchange hands the pid to one of
// them, and the other gets 0 and returns at once, so the child is signalled and reaped only once.
void StopEmulator() {
  pid_t child = g_emulator.exchange(0);
  if (child <= 0) return;
  ::kill(child, SIGTERM);
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

std::string ProgramFolder() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string();
}

// Blocking, waiting and unblocking all use this one set, since sigwait is only dependable for
// signals that are blocked.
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
    // The error_code forms report a failure without throwing, which matters because this runs in a
    // destructor and in a detached thread.
    std::error_code error;
    std::filesystem::remove_all(path, error);
    if (!std::filesystem::exists(path, error)) return;
  }
}

void RemoveOnStopSignal(std::string path) {
  sigset_t signals = StopSignals();
  int received = 0;
  if (sigwait(&signals, &received) != 0) return;
  // Set before the emulator goes, because the main thread may fail at once without it and reach
  // RunFolder's destructor, which holds it there while this flag is set.
  g_stopping = true;
  // Its folder is inside ours, and it may be writing there.
  StopEmulator();
  RemoveFolder(path);
  // End as the signal would have ended the program.
  std::signal(received, SIG_DFL);
  // raise sends the signal to the calling thread, so unblocking it in this thread is enough. With
  // the default action back in place it ends the whole process, and the parent sees a death by
  // signal.
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  raise(received);
}

}  // namespace

// An empty result means go on, with *rounds set; a value is the exit status to end with. With a
// maximum of 1000, no argument gives the default, 7 gives 7, and 0, 1001 or -5 gives the message
// about the range.
std::optional<int> ParseRoundsCommandLine(const nf::cli::Program& program, int argc, char** argv,
                                          uint64_t defaultRounds, uint64_t maxRounds, uint64_t* rounds) {
  auto wrongRounds = [&](const std::string& given) {
    return nf::cli::UsageError(program, "the rounds are a number from 1 to " + std::to_string(maxRounds) +
                                            ", not '" + given + "'");
  };
  // A negative number would otherwise be taken for an unknown option.
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-' && std::isdigit(static_cast<unsigned char>(argv[i][1]))) return wrongRounds(argv[i]);
  }
  nf::cli::ParsedCommandLine parsed =
      nf::cli::ParseCommandLine(program, argc, argv, {}, [](int, const char*) { return std::nullopt; });
  if (parsed.exitStatus) return parsed.exitStatus;
  if (parsed.operands.size() > 1) return nf::cli::UsageError(program, "unknown argument " + parsed.operands[1]);
  *rounds = defaultRounds;
  if (parsed.operands.empty()) return std::nullopt;
  std::optional<uint64_t> given = nf::cli::ParseNumber(parsed.operands[0], 1, maxRounds);
  if (!given) return wrongRounds(parsed.operands[0]);
  *rounds = *given;
  return std::nullopt;
}

std::optional<int> ParseSizeCommandLine(const nf::cli::Program& program, int argc, char** argv,
                                        std::vector<uint64_t>* sizes) {
  auto wrongSize = [&](const std::string& given) {
    return nf::cli::UsageError(program, "the size is a number of MiB from 1 to " + std::to_string(kMaxMiB) +
                                            ", not '" + given + "'");
  };
  // A negative size would otherwise be taken for an unknown option.
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-' && std::isdigit(static_cast<unsigned char>(argv[i][1]))) return wrongSize(argv[i]);
  }
  bool series = false;
  nf::cli::ParsedCommandLine parsed =
      nf::cli::ParseCommandLine(program, argc, argv, {{"series", false, kSeriesCode}}, [&](int, const char*) {
        // Only noted here, since the size may come before or after the option; the clash between
        // the two is checked once all operands are known.
        series = true;
        return std::nullopt;
      });
  if (parsed.exitStatus) return parsed.exitStatus;
  if (parsed.operands.size() > 1) return nf::cli::UsageError(program, "unknown argument " + parsed.operands[1]);
  if (series && !parsed.operands.empty()) return nf::cli::UsageError(program, "--series takes no size");
  if (series) {
    sizes->assign(std::begin(kSeriesMiB), std::end(kSeriesMiB));
    return std::nullopt;
  }
  *sizes = {kDefaultMiB};
  if (parsed.operands.empty()) return std::nullopt;
  std::optional<uint64_t> size = nf::cli::ParseNumber(parsed.operands[0], 1, kMaxMiB);
  if (!size) return wrongSize(parsed.operands[0]);
  *sizes = {*size};
  return std::nullopt;
}

RunFolder::RunFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/nf-bench-XXXXXX";
  // mkdtemp writes the chosen name over the X's in the string itself. On failure path_ stays
  // unset, and callers learn of it through valid().
  if (!mkdtemp(pattern.data())) {
    std::perror(("cannot make a folder like " + pattern).c_str());
    return;
  }
  path_ = pattern;
  // Child processes inherit this, so temporary files they make under TMPDIR go with the folder.
  setenv("TMPDIR", path_.c_str(), 1);
  sigset_t signals = StopSignals();
  // Blocked before the thread starts, so that it and all later threads inherit the mask; a thread
  // with the signals unblocked could take one and end the program with the folder still there.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread(RemoveOnStopSignal, path_).detach();
}

RunFolder::~RunFolder() {
  // Without the emulator the run fails fast and would end here before the signal ends it.
  while (g_stopping) ::pause();
  if (valid()) RemoveFolder(path_);
}

bool WriteOwnerOnlyFile(const std::string& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

bool RunCurl(const std::string& caFile, int port, const std::string& headerFile, const std::string& output,
             const std::vector<std::string>& arguments) {
  // The addresses keep the public host name while --connect-to leads the connection to the
  // emulator's local port. With -f an HTTP error makes curl exit with a failure, so it is not
  // timed as a good transfer.
  std::vector<std::string> words = {"curl", "-sS", "-f", "-o", output, "--cacert", caFile, "--connect-to",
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
  // Without this flag the empty mask set above would be ignored.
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

bool EmulatorProcess::Start(const std::string& conf, const std::vector<std::string>& arguments) {
  Stop();
  printed_.clear();
  token_.clear();
  std::vector<std::string> words = {ProgramFolder() + "/drive-emulator", "--conf", conf};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The argument list is built before the fork, because allocating memory in the child of a
  // program with threads can deadlock.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int pipeEnds[2];
  // Close-on-exec keeps the pipe out of other programs started from here. The child's copy on
  // standard output does not carry the flag, so the emulator can write to it.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
  const pid_t parent = ::getpid();
  pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return false;
  }
  if (child == 0) {
    // Only what is safe between fork and exec in a program with threads.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Not left running when the benchmark dies without stopping it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have died before the death signal was asked for, and it would then never
    // come; a changed parent pid shows that.
    if (::getppid() != parent) ::_exit(127);
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  pid_ = child;
  output_ = pipeEnds[0];
  g_emulator = child;

  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  // The whole text is searched after each read, since the marker may arrive split over two. The
  // minute covers the entire start: after 45 seconds, poll waits at most 15 more.
  while (printed_.find(kEmulatorReady) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd readable{output_, POLLIN, 0};
    int ready = left.count() > 0 ? ::poll(&readable, 1, static_cast<int>(left.count())) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      Stop();
      return false;
    }
    char buffer[4096];
    ssize_t n = ::read(output_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // An end of output here means the emulator exited before it was ready, as when execv failed.
    if (n <= 0) {
      Stop();
      return false;
    }
    printed_.append(buffer, static_cast<size_t>(n));
  }
  std::ifstream tokenFile(Printed("demo access token in (mode 0600): "));
  std::getline(tokenFile, token_);
  if (token_.empty()) {
    Stop();
    return false;
  }
  return true;
}

void EmulatorProcess::Stop() {
  if (pid_ < 0) return;
  StopEmulator();
  pid_ = -1;
  ::close(output_);
  output_ = -1;
}

std::string EmulatorProcess::Printed(const std::string& label) const {
  size_t start = printed_.find(label);
  if (start == std::string::npos) return "";
  start += label.size();
  // Without a newline after the label the length is far too large, and substr then stops at the
  // end of the text.
  return printed_.substr(start, printed_.find('\n', start) - start);
}

int EmulatorProcess::Port() const {
  std::optional<uint64_t> port = nf::cli::ParseNumber(Printed("listening on 127.0.0.1:"), 1, 65535);
  return port ? static_cast<int>(*port) : 0;
}

SideBySide Compare(int rounds, const std::function<bool()>& ours, const std::function<bool()>& curl) {
  SideBySide result;
  for (int round = 0; round < rounds; ++round) {
    bool ok = true;
    // The peak is reset in each round, so the reading before the run is what the process holds
    // now. From 50,000 KiB to a peak of 53,072 adds 3,072, and the largest such rise is kept.
    // curl's memory is in its own process and does not count.
    ResetPeakRss();
    long before = PeakRssKiB();
    double seconds = Seconds(ours, &ok);
    result.addedKiB = std::max(result.addedKiB, PeakRssKiB() - before);
    result.ours = round == 0 ? seconds : std::min(result.ours, seconds);
    result.ok = result.ok && ok;
    seconds = Seconds(curl, &ok);
    result.curl = round == 0 ? seconds : std::min(result.curl, seconds);
    result.ok = result.ok && ok;
  }
  return result;
}

bool WritePatternFile(const std::string& path, uint64_t size, uint32_t seed) {
  std::ofstream out(path, std::ios::binary);
  std::vector<char> block(1 << 20);
  // Only one block is in memory whatever the size, and the last write is cut to what remains. A
  // failed write ends the loop early.
  for (uint64_t offset = 0; out && offset < size; offset += block.size()) {
    nf::emu::FillPattern(seed, offset, block.data(), block.size());
    out.write(block.data(), static_cast<std::streamsize>(std::min<uint64_t>(block.size(), size - offset)));
  }
  // Closing writes out what is still buffered, so the stream is checked only afterwards; a full
  // disk may show up just here.
  out.close();
  return !out.fail();
}

void ShowOnlyWarnings() {
  nf::SetDebugOutputSink([](const std::u16string& line) {
    if (line.find(u": warning: ") != std::u16string::npos) std::fputs(nf::Utf16ToUtf8(line).c_str(), stderr);
  });
}

}  // namespace nf::bench
