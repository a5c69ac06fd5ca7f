#include "cli/command_line.h"

#include <getopt.h>

#include <charconv>
#include <cstdio>

#include "cli/version.h"

namespace nf::cli {
namespace {

// Codes below 256 would clash with short options.
constexpr int kHelp = 'h';
constexpr int kVersion = 0x10000;

const char* NameOf(const std::vector<Option>& options, int code) {
  for (const Option& option : options) {
    if (option.code == code) return option.name;
  }
  return nullptr;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const Program& program, int argc, char** argv, const std::vector<Option>& options,
                                   const OptionHandler& handle) {
  std::vector<option> table;
  for (const Option& o : options) table.push_back({o.name, o.takesValue ? required_argument : no_argument, nullptr, o.code});
  table.push_back({"help", no_argument, nullptr, kHelp});
  table.push_back({"version", no_argument, nullptr, kVersion});
  table.push_back({nullptr, 0, nullptr, 0});

  ParsedCommandLine parsed;
  // getopt keeps its place in globals: start afresh, and say nothing of its own.
  optind = 0;
  opterr = 0;
  int code;
  // "+": stop at the first operand, so that "-1" after the options is an operand, not an option.
  while ((code = getopt_long(argc, argv, "+:h", table.data(), nullptr)) != -1) {
    if (code == kHelp) {
      std::fputs(program.usage, stdout);
      parsed.exitStatus = 0;
      return parsed;
    }
    if (code == kVersion) {
      std::printf("%s\n", VersionLine(program).c_str());
      parsed.exitStatus = 0;
      return parsed;
    }
    // A long option always moves optind on; within a group of short ones it may not have yet.
    std::string given = argv[optind - 1];
    bool longOption = given.starts_with("--");
    if (code == ':') {
      parsed.exitStatus = UsageError(program, given + " needs a value");
      return parsed;
    }
    if (code == '?') {
      // A long option of ours given a value it does not take; anything else is unknown.
      const char* name = longOption ? NameOf(options, optopt) : nullptr;
      std::string unknown = longOption ? given : std::string("-") + static_cast<char>(optopt);
      parsed.exitStatus = UsageError(program, name ? "--" + std::string(name) + " takes no value"
                                                   : "unknown argument " + unknown);
      return parsed;
    }
    if (std::optional<std::string> problem = handle(code, optarg)) {
      parsed.exitStatus = UsageError(program, *problem);
      return parsed;
    }
  }
  for (int i = optind; i < argc; ++i) parsed.operands.emplace_back(argv[i]);
  return parsed;
}

int UsageError(const Program& program, const std::string& problem) {
  std::fprintf(stderr, "%s: %s\n", program.name, problem.c_str());
  std::fputs(program.usage, stderr);
  return kUsageErrorStatus;
}

std::optional<uint64_t> ParseNumber(const std::string& text, uint64_t min, uint64_t max) {
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no sign or blank for an unsigned type, which is what is wanted here.
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < min || value > max) return std::nullopt;
  return value;
}

std::string VersionLine(const Program& program) { return std::string(program.name) + " " + kProjectVersion; }

}  // namespace nf::cli
