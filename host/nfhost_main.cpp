// nfhost: the reference host as a program. Loads the module beside it and runs a scenario.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "host/describe.h"
#include "host/profile_lock.h"
#include "host/reference_host.h"
#include "host/scenario/scenario_program.h"
#include "host/show_stores.h"

namespace {
// Looks for the module in the program's own folder, not the current one: /opt/nf/nfhost gives
// /opt/nf/nimbusfolio.xpn. If the link cannot be read, argv0 stands in, and a bare "nfhost"
// without a slash gives ./nimbusfolio.xpn.
std::string DefaultModulePath(const char* argv0) {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink writes no terminating zero, so the string is built from the returned length.
  std::string self = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string(argv0);
  size_t slash = self.rfind('/');
  return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/nimbusfolio.xpn";
}

// The codes start at 256, above the range of a single byte, so none can be mistaken for a
// character.
enum OptionCode {
  kModule = 256,
  kDescribe,
  kDemo,
  kShowStores,
  kProfile,
  kClassic,
  kNoFilePage,
  kDisabled,
  kVerbose,
  kScenario,
  kWork,
  kSnapshots,
};

// A new option needs a line here, an entry in kOptions and a case in main. --help and --version
// have no entry in kOptions, so main's switch has no case for them.
constexpr nf::cli::Program kProgram{
    "nfhost",
    "usage: nfhost [--module PATH] [--describe | --demo | --show-stores | --scenario FILE] [--profile DIR]\n"
    "              [--classic] [--no-file-page] [--disabled] [--verbose] [--work DIR] [--snapshots DIR]\n"
    "  --describe   load the module and print what it registered (default)\n"
    "  --demo       the built-in demonstration\n"
    "  --show-stores  print the accounts (without their tokens), recent folders and recent files kept in\n"
    "               the settings file, without loading the module\n"
    "  --scenario FILE  run the steps of a scenario against the emulator (in-process) and a fresh profile\n"
    "               (unless --profile), printing what happens; docs/scenarios.md tells its steps\n"
    "  --work DIR   the scenario's folder (new or empty): its profile, key and temporary folders and the\n"
    "               files its steps make are kept there after the run\n"
    "  --snapshots DIR  the scenario's dialog and File-page snapshots are also drawn as PNG pictures\n"
    "               into DIR, numbered in order (001-dialog-107.png, 002-file-page-1.png...)\n"
    "  --module PATH  the module to load (default: nimbusfolio.xpn beside the program)\n"
    "  --profile DIR  the host's profile folder (default $XDG_CONFIG_HOME/nfhost or ~/.config/nfhost)\n"
    "  --classic    the host runs its classic interface instead of the ribbon\n"
    "  --no-file-page  the active frame has no File page\n"
    "  --disabled   the host has this plug-in switched off\n"
    "  --verbose    echo all of the module's debugger output, not only its warnings\n"
    "  --help       this text\n"
    "  --version    the program's version\n"};

// The flag tells whether the option takes a value. It must be true for an option whose case in
// main reads value, since making a std::string from a null pointer is undefined.
const std::vector<nf::cli::Option> kOptions = {
    {"module", true, kModule},
    {"describe", false, kDescribe},
    {"demo", false, kDemo},
    {"show-stores", false, kShowStores},
    {"profile", true, kProfile},
    {"classic", false, kClassic},
    {"no-file-page", false, kNoFilePage},
    {"disabled", false, kDisabled},
    {"verbose", false, kVerbose},
    {"scenario", true, kScenario},
    {"work", true, kWork},
    {"snapshots", true, kSnapshots},
};
}  // namespace

// Picks one of three runs: a scenario, a print of the stores, or loading the module and describing
// it. The exit status of the last is 1 when the profile lock, the load or the start fails, and 0
// otherwise.
int main(int argc, char** argv) {
  nf::host::HostOptions options;
  // Set before parsing, so that --module can replace it.
  std::string modulePath = DefaultModulePath(argv[0]);
  bool showStores = false;
  std::optional<std::string> scenario;
  nf::host::scenario::ScenarioFileOptions runOptions;
  nf::cli::ParsedCommandLine parsed = nf::cli::ParseCommandLine(
      kProgram, argc, argv, kOptions, [&](int code, const char* value) -> std::optional<std::string> {
        switch (code) {
          case kModule: modulePath = value; break;
          case kDescribe:
          case kDemo:
            // The demonstration grows with the module; for now both describe the plug-in.
            break;
          case kShowStores: showStores = true; break;
          case kProfile: options.profileFolder = value; break;
          case kClassic: options.ribbonUi = false; break;
          case kNoFilePage: options.filePagePresent = false; break;
          case kDisabled: options.pluginDisabled = true; break;
          case kVerbose: options.echoDebugOutput = true; break;
          case kScenario: scenario = value; break;
          case kWork: runOptions.workFolder = value; break;
          case kSnapshots: runOptions.snapshotFolder = value; break;
        }
        return std::nullopt;
      });
  // A set exit status ends the program before a profile is locked or a module loaded.
  if (parsed.exitStatus) return *parsed.exitStatus;
  if (!parsed.operands.empty()) return nf::cli::UsageError(kProgram, "unknown argument " + parsed.operands.front());

  // When standard error goes to a file or a pipe this is false, so no progress is asked for there.
  options.drawProgress = isatty(STDERR_FILENO) != 0;
  // Kept apart from options.profileFolder, which stays unset without --profile, so the scenario
  // run can still tell that no profile was named.
  const std::string profileFolder = options.profileFolder.value_or(nf::host::DefaultProfileFolder());
  // The module's warnings (its configuration, say) concern the person, not only a developer.
  options.echoWarnings = true;
  // These combinations are checked after parsing, so the order of the options on the command line
  // makes no difference.
  if (scenario && showStores) return nf::cli::UsageError(kProgram, "--scenario and --show-stores do not go together");
  if (!scenario && (runOptions.workFolder || runOptions.snapshotFolder)) {
    return nf::cli::UsageError(kProgram, "--work and --snapshots go with --scenario");
  }
  if (scenario) return nf::host::scenario::RunScenarioFile(*scenario, options, modulePath, runOptions);
  if (showStores) {
    // Only reads: safe beside a running host, and a damaged file is reported, not set aside.
    nf::host::SettingsStore settings(profileFolder, nf::host::SettingsStore::Access::kReadOnly);
    std::fputs(nf::host::DescribeStores(settings).c_str(), stdout);
    return 0;
  }
  // Taken before the host is built, so a run that does not get the lock ends without loading the
  // module.
  if (!nf::host::LockProfileForThisRun(profileFolder)) return 1;
  nf::host::ReferenceHost host(options);
  host.driver().echo = true;
  if (!host.Load(modulePath)) return 1;
  // The result is held back instead of returned at once: after a refused start the description is
  // still printed, showing how far the module came, and Stop still runs.
  bool started = host.Start();
  std::fputs(nf::host::DescribePlugin(host).c_str(), stdout);
  std::fputs(nf::host::DescribeRecentList(host.recentFiles()).c_str(), stdout);
  std::fputs(nf::host::DescribeStores(host.settings()).c_str(), stdout);
  host.Stop();
  if (!started) {
    std::fputs("The module refused to start.\n", stderr);
    return 1;
  }
  // The counts are read after Stop, so they show handles that outlived the module's shutdown. Byte
  // and wide strings are added together: 2 and 1 print as 3 strings.
  std::printf("Unloaded: unload callback returned %d; host handles still live: %zu strings, %zu localisation\n",
              host.lifeCycle().unloadResult, host.strings().LiveByteCount() + host.strings().LiveWideCount(),
              host.registrations().LiveLangCount());
  return 0;
}
