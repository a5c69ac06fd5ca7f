// What the benchmarks share: timing, the process's peak resident memory, and curl's command line
// against the emulator.
#pragma once

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

namespace nf::bench {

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

// A header file only the owner can read, so the token stays off curl's command line; false on failure.
bool WriteOwnerOnlyFile(const std::string& path, const std::string& text);

// curl with the emulator's CA, its address, and the header file.
std::string CurlCommand(const std::string& caFile, int port, const std::string& headerFile);

// A file of size bytes of FillPattern(seed).
void WritePatternFile(const std::string& path, uint64_t size, uint32_t seed);

}  // namespace nf::bench
