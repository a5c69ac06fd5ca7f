/*
 * Spawns a program without a shell and sends its output into files of a scratch folder, which are
 * read back while it runs and after it ends. Ended reaps the process without blocking, and the
 * waiting, signalling and destroying code asks it first, so that the exit status is collected once
 * and a process number is not used after it was given up.
 */
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "tests/support/files.h"

extern char** environ;

namespace nf::test {
namespace {

std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// Ours, with the given entries put over it, a later one over an earlier one.
std::vector<std::string> Environment(const std::vector<std::string>& over) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) result.emplace_back(*entry);
  for (const std::string& mine : over) {
    // Old entries of that name go first: TMPDIR=/a then TMPDIR=/b leaves only TMPDIR=/b.
    std::erase_if(result, [&](const std::string& entry) { return NameOf(entry) == NameOf(mine); });
    result.push_back(mine);
  }
  return result;
}

// The pointers lead into the strings themselves, so words must outlive the result and stay
// unchanged; the null ends the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment) {
  std::string path = program.find('/') == std::string::npos ? std::string(NF_BIN_DIR) + "/" + program : program;
  std::vector<std::string> words = {path};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<std::string> defaults = {"TMPDIR=" + files_.Sub("tmp"), "XDG_CONFIG_HOME=" + files_.Sub("config"),
                                       "NF_DPAPI_FOLDER=" + files_.Sub("dpapi")};
  for (const char* dir : {"tmp", "config"}) ::mkdir(files_.Sub(dir).c_str(), 0700);
  // The caller's entries follow the defaults, so a TMPDIR of the caller wins in Environment.
  defaults.insert(defaults.end(), environment.begin(), environment.end());
  std::vector<std::string> env = Environment(defaults);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // With files instead of pipes, a program does not stall when nobody reads its output yet.
  std::string out = files_.Sub("stdout"), err = files_.Sub("stderr");
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // A test runner may have blocked or ignored the stop signals; the program gets them as usual.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, stops;
  sigemptyset(&none);
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &stops);
  // Without these flags posix_spawn ignores the mask and the default set above.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv = Pointers(words), envp = Pointers(env);
  // A failed spawn leaves -1, so started() is false and no signal is sent.
  if (posix_spawn(&pid_, path.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
}

RunningProgram::~RunningProgram() {
  if (started() && !Ended()) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
  }
}

bool RunningProgram::Ended() {
  // waitpid gives 0 while the program runs; once it gave the pid, ended_ keeps that, as a second
  // wait would fail.
  if (!ended_ && started()) ended_ = ::waitpid(pid_, &status_, WNOHANG) == pid_;
  return ended_ || !started();
}

bool RunningProgram::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (Output().find(text) != std::string::npos) return true;
    // The last output may have come between the read above and the end, so it is read once more.
    if (Ended()) return Output().find(text) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string RunningProgram::Output() const { return ReadWholeFile(files_.Sub("stdout")); }

void RunningProgram::Signal(int signal) {
  if (started() && !Ended()) ::kill(pid_, signal);
}

ProgramResult RunningProgram::Wait(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!Ended() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ProgramResult result;
  if (started() && !Ended()) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
    // The blocking wait reaped it, so the destructor must not signal this pid again.
    ended_ = true;
    result.signal = SIGKILL;
    result.err = "(killed: still running after the timeout)\n";
  } else if (started()) {
    result.exited = WIFEXITED(status_);
    // Exit code 3 gives exited, 3 and signal 0; a death by SIGTERM gives not exited, -1 and 15.
    result.exitStatus = result.exited ? WEXITSTATUS(status_) : -1;
    result.signal = WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
  }
  result.out = Output();
  // Appended, so the note about the kill stays in front.
  result.err += ReadWholeFile(files_.Sub("stderr"));
  return result;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment) {
  return RunningProgram(program, arguments, environment).Wait();
}

}  // namespace nf::test
