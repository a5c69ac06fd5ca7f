// What the programs share on their command line: --help and --version, getopt_long with messages of our
// own, usage errors (standard error, exit status 2) and bounded numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nf::cli {

inline constexpr int kUsageErrorStatus = 2;

struct Program {
  const char* name;
  const char* usage;  // the whole --help text, ending with a new line
};

struct Option {
  const char* name;  // without the dashes
  bool takesValue;
  int code;  // what the handler receives
};

// Takes one of the program's options; gives back what is wrong with its value, or nothing.
using OptionHandler = std::function<std::optional<std::string>(int code, const char* value)>;

struct ParsedCommandLine {
  std::optional<int> exitStatus;      // set: exit with it now (after --help, --version or a usage error)
  std::vector<std::string> operands;  // what follows the options
};

// --help (or -h) prints the usage on standard output, --version the version line; both give status 0.
[[nodiscard]] ParsedCommandLine ParseCommandLine(const Program& program, int argc, char** argv,
                                                 const std::vector<Option>& options, const OptionHandler& handle);

// "name: problem" and the usage on standard error; gives back kUsageErrorStatus.
[[nodiscard]] int UsageError(const Program& program, const std::string& problem);

// A decimal number from min to max; nothing for a sign, a blank, any other character, or overflow.
[[nodiscard]] std::optional<uint64_t> ParseNumber(const std::string& text, uint64_t min, uint64_t max);

// "name VERSION"
[[nodiscard]] std::string VersionLine(const Program& program);

}  // namespace nf::cli
