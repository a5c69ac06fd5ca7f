// The programs of the build run as a person runs them: no shell, their own output files, and by default
// a private TMPDIR, configuration folder and data-protection key folder.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace nf::test {

struct ProgramResult {
  bool exited = false;  // by itself, with exitStatus
  int exitStatus = -1;
  int signal = 0;  // the signal that ended it
  std::string out;
  std::string err;
};

class RunningProgram {
 public:
  // Starts NF_BIN_DIR/program (or a path with a slash as it stands) with the arguments; environment
  // entries "NAME=VALUE" are put over ours.
  RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {});
  ~RunningProgram();  // kills it when it still runs
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  bool started() const { return pid_ > 0; }
  // Until its standard output holds the text; false when it ended or the time ran out first.
  bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(60));
  std::string Output() const;
  void Signal(int signal);
  // Until it ends; past the timeout it is killed, and the result says so.
  ProgramResult Wait(std::chrono::milliseconds timeout = std::chrono::seconds(120));

 private:
  bool Ended();

  ScratchFolder files_;
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
};

// Runs it to its end.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {});

}  // namespace nf::test
