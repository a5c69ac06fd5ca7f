// What the benchmarks share: their command line, a folder for one run that goes even when the run is
// stopped, the emulator in a process of its own, timing, the process's peak resident memory, and the
// curl program against the emulator.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace nf::bench {

// Sizes are MiB each way. The stand-in's upload takes a 32-bit length, and every run writes a few files
// of this size, so the cap stays well below 4 GiB.
inline constexpr uint64_t kDefaultMiB = 256;
inline constexpr uint64_t kMaxMiB = 2048;

// The sizes of --series: the resident memory a transfer adds must not grow with them.
inline constexpr uint64_t kSeriesMiB[] = {16, 256, 1024};

// The command line "[--series | MiB]" with --help and --version: the sizes to transfer, one after the
// other (MiB, or those of kSeriesMiB). Nothing: go on with *sizes; else the exit status.
[[nodiscard]] std::optional<int> ParseSizeCommandLine(const nf::cli::Program& program, int argc, char** argv,
                                                      std::vector<uint64_t>* sizes);

// The command line "[ROUNDS]" with --help and --version: a number of rounds from 1 to maxRounds
// (defaultRounds when none is given). Nothing: go on with *rounds; else the exit status.
[[nodiscard]] std::optional<int> ParseRoundsCommandLine(const nf::cli::Program& program, int argc, char** argv,
                                                        uint64_t defaultRounds, uint64_t maxRounds, uint64_t* rounds);

// A private folder under $TMPDIR for everything one run writes; $TMPDIR then names it, so that the
// emulator's folder and the module's temporary files land inside it too. It is removed when the object
// goes, and when SIGINT or SIGTERM stops the program (which then ends by that signal). Make it before any
// other thread starts: it blocks both signals for every thread but the one that waits for them.
class RunFolder {
 public:
  RunFolder();
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  bool valid() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  std::string Sub(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// drive-emulator from this program's folder, in a process of its own, so that a benchmark's memory and
// time are its own. The benchmarks use its demo account. A stop signal that removes the run folder stops
// it first; it also ends when the benchmark dies.
class EmulatorProcess {
 public:
  EmulatorProcess() = default;
  ~EmulatorProcess() { Stop(); }
  EmulatorProcess(const EmulatorProcess&) = delete;
  EmulatorProcess& operator=(const EmulatorProcess&) = delete;

  // Starts it with --conf conf and the arguments, and waits until it is ready; false when it ends first,
  // says nothing within a minute, or its demo token cannot be read.
  [[nodiscard]] bool Start(const std::string& conf, const std::vector<std::string>& arguments);
  // SIGTERM, then waits for it (it removes its folder).
  void Stop();

  // What it printed after the label, up to the end of that line; empty when it printed no such line.
  std::string Printed(const std::string& label) const;
  int Port() const;
  std::string ConnectToMap() const { return Printed("connect-to map (NF_WINHTTP_CONNECT_TO): "); }
  std::string CaFile() const { return Printed("CA file (NF_WINHTTP_CA_BUNDLE): "); }
  // The demo account's access token.
  const std::string& Token() const { return token_; }

 private:
  pid_t pid_ = -1;
  int output_ = -1;  // its standard output, open while it runs so that it may still write
  std::string printed_;
  std::string token_;
};

inline long PeakRssKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

inline void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

inline double Seconds(const std::function<bool()>& run, bool* ok) {
  auto start = std::chrono::steady_clock::now();
  *ok = run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One transfer ours and curl's, each run rounds times in turn on a machine that may be busy with
// other work: the fastest run of each counts, and the most resident memory one of ours added.
struct SideBySide {
  double ours = 0;  // seconds
  double curl = 0;
  long addedKiB = 0;
  bool ok = true;  // every run succeeded
};
[[nodiscard]] SideBySide Compare(int rounds, const std::function<bool()>& ours, const std::function<bool()>& curl);
// Small transfers are run three times, large ones once.
inline int RoundsFor(uint64_t mib) { return mib <= 256 ? 3 : 1; }

// A header file only the owner can read, so the token stays off curl's command line; false on failure.
[[nodiscard]] bool WriteOwnerOnlyFile(const std::string& path, const std::string& text);

// curl with the emulator's CA, its address and the header file, writing what it receives to output,
// then the given arguments; true when it succeeded. No shell is involved, and the stop signals reach
// curl as usual.
[[nodiscard]] bool RunCurl(const std::string& caFile, int port, const std::string& headerFile,
                           const std::string& output, const std::vector<std::string>& arguments);

// A file of size bytes of FillPattern(seed); false when it cannot be written whole.
[[nodiscard]] bool WritePatternFile(const std::string& path, uint64_t size, uint32_t seed);

// The module's debugger output is not the benchmark's business, but its warnings are the person's.
void ShowOnlyWarnings();

}  // namespace nf::bench
