#include "tests/support/program_run.h"

#include <sys/wait.h>

#include <cstdio>

namespace nf::test {

bool ProgramRun::Exited() const { return status != -1 && WIFEXITED(status); }

int ProgramRun::ExitCode() const { return Exited() ? WEXITSTATUS(status) : -1; }

ProgramRun RunProgram(const std::string& command) {
  ProgramRun run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  run.status = pclose(pipe);
  return run;
}

std::string ShellQuoted(const std::string& argument) {
  std::string quoted = "'";
  for (char c : argument) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace nf::test
