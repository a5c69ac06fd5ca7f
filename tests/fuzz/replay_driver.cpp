// The fuzz targets' own driver where libFuzzer is not at hand (GCC builds): it runs every seed file, then
// a fixed number of inputs made from the seeds by deterministic mutations (fixed seed, bounded count,
// length and time). It takes the libFuzzer switches it knows and ignores the others:
//   TARGET [-runs=N] [-seed=S] [-max_len=L] [-max_total_time=SECONDS] FILE_OR_FOLDER...
// A folder stands for the regular files in it, in name order. When an input makes the target crash or
// abort, it is written to crash-<target>-<n> in the current folder first.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_target.h"

extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

struct Options {
  long runs = 1000;
  uint64_t seed = 1;
  size_t maxLen = 4096;
  double maxTotalTime = 0;  // seconds; 0: no bound
  std::vector<std::string> paths;
};

using Bytes = std::vector<uint8_t>;

// What is running, for the crash handler; the handler may only read these.
const Bytes* g_current = nullptr;
char g_currentLabel[512] = "";
char g_crashPath[512] = "";

void WriteText(const char* text) {
  ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

void SaveCurrentInput() {
  if (!g_current) return;
  const Bytes* input = g_current;
  g_current = nullptr;
  WriteText("replay: the target failed on ");
  WriteText(g_currentLabel);
  int fd = open(g_crashPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    WriteText("\n");
    return;
  }
  size_t done = 0;
  while (done < input->size()) {
    ssize_t n = write(fd, input->data() + done, input->size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  WriteText("; the input is saved as ");
  WriteText(g_crashPath);
  WriteText("\n");
}

void OnFatalSignal(int signal) {
  SaveCurrentInput();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

Options ReadOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (StartsWith(a, "-runs=")) {
      o.runs = std::strtol(argv[i] + 6, nullptr, 10);
    } else if (StartsWith(a, "-seed=")) {
      o.seed = std::strtoull(argv[i] + 6, nullptr, 10);
    } else if (StartsWith(a, "-max_len=")) {
      o.maxLen = std::strtoul(argv[i] + 9, nullptr, 10);
    } else if (StartsWith(a, "-max_total_time=")) {
      o.maxTotalTime = std::strtod(argv[i] + 16, nullptr);
    } else if (StartsWith(a, "-")) {
      std::fprintf(stderr, "replay: ignoring %s\n", argv[i]);
    } else {
      o.paths.emplace_back(a);
    }
  }
  return o;
}

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Seed {
  std::string name;
  Bytes bytes;
};

std::vector<Seed> ReadSeeds(const std::vector<std::string>& paths) {
  std::vector<Seed> seeds;
  for (const std::string& given : paths) {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(given)) {
      for (const auto& entry : std::filesystem::directory_iterator(given)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
      std::sort(files.begin(), files.end());
    } else {
      files.emplace_back(given);
    }
    for (const auto& file : files) {
      if (!std::filesystem::is_regular_file(file)) {
        std::fprintf(stderr, "replay: no such file %s\n", file.c_str());
        std::exit(2);
      }
      seeds.push_back({file.string(), ReadFile(file)});
    }
  }
  return seeds;
}

// Deterministic mutations: the same seeds and seed number always give the same inputs.
class Mutator {
 public:
  Mutator(uint64_t seed, const std::vector<Seed>& seeds, size_t maxLen) : random_(seed), seeds_(seeds), maxLen_(maxLen) {}

  Bytes Next(size_t& from) {
    from = Below(seeds_.size());
    Bytes bytes = seeds_[from].bytes;
    int steps = 1 + static_cast<int>(Below(4));
    for (int s = 0; s < steps; ++s) MutateOnce(bytes);
    if (bytes.size() > maxLen_) bytes.resize(maxLen_);
    return bytes;
  }

 private:
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(random_() % n); }

  void MutateOnce(Bytes& b) {
    static constexpr uint8_t kInteresting[] = {0,   0xFF, 0x7F, 0x80, 0xC3, 0xED, '"', '\\', '%', '/', ' ', '{',
                                               '}', '[',  ']',  ':',  ',',  '@',  '?', '#',  '\n', '0', '9', '-'};
    static constexpr std::string_view kNumbers[] = {"0", "-1", "4294967296", "9223372036854775807",
                                                    "99999999999999999999", "1e308", "-1e308", "0.5"};
    switch (Below(9)) {
      case 0:  // flip one bit
        if (!b.empty()) b[Below(b.size())] ^= static_cast<uint8_t>(1u << Below(8));
        break;
      case 1:  // overwrite a byte with an interesting one
        if (!b.empty()) b[Below(b.size())] = kInteresting[Below(std::size(kInteresting))];
        break;
      case 2:  // insert an interesting byte
        b.insert(b.begin() + static_cast<long>(Below(b.size() + 1)), kInteresting[Below(std::size(kInteresting))]);
        break;
      case 3: {  // erase a run
        if (b.empty()) break;
        size_t at = Below(b.size());
        size_t n = 1 + Below(std::min<size_t>(b.size() - at, 16));
        b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
        break;
      }
      case 4: {  // repeat a run
        if (b.empty()) break;
        size_t at = Below(b.size());
        size_t n = 1 + Below(std::min<size_t>(b.size() - at, 32));
        Bytes run(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
        b.insert(b.begin() + static_cast<long>(Below(b.size() + 1)), run.begin(), run.end());
        break;
      }
      case 5: {  // a run of another seed
        const Bytes& other = seeds_[Below(seeds_.size())].bytes;
        if (other.empty()) break;
        size_t at = Below(other.size());
        size_t n = 1 + Below(std::min<size_t>(other.size() - at, 64));
        b.insert(b.begin() + static_cast<long>(Below(b.size() + 1)), other.begin() + static_cast<long>(at),
                 other.begin() + static_cast<long>(at + n));
        break;
      }
      case 6: {  // the head of this input with the tail of another seed
        const Bytes& other = seeds_[Below(seeds_.size())].bytes;
        b.resize(Below(b.size() + 1));
        size_t at = Below(other.size() + 1);
        b.insert(b.end(), other.begin() + static_cast<long>(at), other.end());
        break;
      }
      case 7:  // cut the input short
        b.resize(Below(b.size() + 1));
        break;
      default: {  // a number that is large, negative or fractional
        std::string_view n = kNumbers[Below(std::size(kNumbers))];
        b.insert(b.begin() + static_cast<long>(Below(b.size() + 1)), n.begin(), n.end());
        break;
      }
    }
  }

  std::mt19937_64 random_;
  const std::vector<Seed>& seeds_;
  size_t maxLen_;
};

void Run(const Bytes& input, const std::string& label) {
  g_current = &input;
  std::snprintf(g_currentLabel, sizeof g_currentLabel, "%s", label.c_str());
  LLVMFuzzerTestOneInput(input.data(), input.size());
  g_current = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ReadOptions(argc, argv);
  std::vector<Seed> seeds = ReadSeeds(options.paths);
  if (seeds.empty()) {
    std::fprintf(stderr, "replay: no seed files given\n");
    return 2;
  }
  std::string target = std::filesystem::path(argv[0]).filename().string();
  for (int n = 0;; ++n) {
    std::snprintf(g_crashPath, sizeof g_crashPath, "crash-%s-%d", target.c_str(), n);
    if (!std::filesystem::exists(g_crashPath)) break;
  }
  // Under a sanitizer its own handlers report faults and then call back; without one, the signals do.
  if (__sanitizer_set_death_callback) {
    __sanitizer_set_death_callback(SaveCurrentInput);
    std::signal(SIGABRT, OnFatalSignal);
  } else {
    for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(s, OnFatalSignal);
  }

  auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  for (const Seed& seed : seeds) Run(seed.bytes, "seed " + seed.name);

  Mutator mutator(options.seed, seeds, options.maxLen);
  long generated = 0;
  for (; generated < options.runs; ++generated) {
    if (options.maxTotalTime > 0 && elapsed() >= options.maxTotalTime) {
      std::fprintf(stderr, "replay: stopped at the time bound of %.0f s\n", options.maxTotalTime);
      break;
    }
    size_t from = 0;
    Bytes input = mutator.Next(from);
    Run(input, "generated input " + std::to_string(generated) + " (seed " + std::to_string(options.seed) +
                   ", from " + seeds[from].name + ")");
  }
  std::fprintf(stderr, "replay: %s ran %zu seed files and %ld generated inputs in %.1f s without a fault\n",
               target.c_str(), seeds.size(), generated, elapsed());
  return 0;
}
