// nfhost: the reference host as a program. Loads the module beside it and runs a scenario.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/describe.h"
#include "host/profile_lock.h"
#include "host/reference_host.h"
#include "host/show_stores.h"

namespace {
std::string DefaultModulePath(const char* argv0) {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  std::string self = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string(argv0);
  size_t slash = self.rfind('/');
  return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/nimbusfolio.xpn";
}

void Usage() {
  std::puts(
      "usage: nfhost [--module PATH] [--describe | --demo | --show-stores] [--profile DIR] [--classic]\n"
      "              [--no-file-page] [--disabled] [--verbose]\n"
      "  --describe   load the module and print what it registered (default)\n"
      "  --demo       the built-in demonstration\n"
      "  --show-stores  print the accounts (without their tokens), recent folders and recent files kept in\n"
      "               the settings file, without loading the module\n"
      "  --profile DIR  the host's profile folder (default $XDG_CONFIG_HOME/nfhost or ~/.config/nfhost)\n"
      "  --classic    the host runs its classic interface instead of the ribbon\n"
      "  --no-file-page  the active frame has no File page\n"
      "  --disabled   the host has this plug-in switched off\n"
      "  --verbose    echo the module's debugger output");
}
}  // namespace

int main(int argc, char** argv) {
  nf::host::HostOptions options;
  std::string modulePath = DefaultModulePath(argv[0]);
  bool showStores = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--module" && i + 1 < argc) {
      modulePath = argv[++i];
    } else if (arg == "--describe" || arg == "--demo") {
      // The demonstration grows with the module; for now both describe the plug-in.
    } else if (arg == "--show-stores") {
      showStores = true;
    } else if (arg == "--profile" && i + 1 < argc) {
      options.profileFolder = argv[++i];
    } else if (arg == "--classic") {
      options.ribbonUi = false;
    } else if (arg == "--no-file-page") {
      options.filePagePresent = false;
    } else if (arg == "--disabled") {
      options.pluginDisabled = true;
    } else if (arg == "--verbose") {
      options.echoDebugOutput = true;
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else {
      std::fprintf(stderr, "nfhost: unknown argument %s\n", arg.c_str());
      Usage();
      return 2;
    }
  }

  options.drawProgress = isatty(STDERR_FILENO) != 0;
  const std::string profileFolder = options.profileFolder.value_or(nf::host::DefaultProfileFolder());
  if (showStores) {
    // Only reads: safe beside a running host, and a damaged file is reported, not set aside.
    nf::host::SettingsStore settings(profileFolder, nf::host::SettingsStore::Access::kReadOnly);
    std::fputs(nf::host::DescribeStores(settings).c_str(), stdout);
    return 0;
  }
  if (!nf::host::LockProfileForThisRun(profileFolder)) return 1;
  nf::host::ReferenceHost host(options);
  host.driver().echo = true;
  if (!host.Load(modulePath)) return 1;
  bool started = host.Start();
  std::fputs(nf::host::DescribePlugin(host).c_str(), stdout);
  std::fputs(nf::host::DescribeRecentList(host.recentFiles()).c_str(), stdout);
  std::fputs(nf::host::DescribeStores(host.settings()).c_str(), stdout);
  host.Stop();
  if (!started) {
    std::fputs("The module refused to start.\n", stderr);
    return 1;
  }
  std::printf("Unloaded: unload callback returned %d; host handles still live: %zu strings, %zu localisation\n",
              host.lifeCycle().unloadResult, host.strings().LiveByteCount() + host.strings().LiveWideCount(),
              host.LiveLangCount());
  return 0;
}
