// Runs a program of the build through the shell and collects what it printed.
#pragma once

#include <string>

namespace nf::test {

struct ProgramRun {
  int status = -1;  // as waitpid gives it
  std::string output;  // standard output and standard error together
  bool Exited() const;
  int ExitCode() const;  // -1 when it did not exit
};

// command: a shell command line; standard error goes with standard output.
ProgramRun RunProgram(const std::string& command);

// Quotes one argument for the shell.
std::string ShellQuoted(const std::string& argument);

}  // namespace nf::test
