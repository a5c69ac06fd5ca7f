// The transcript of a run, on the stream it is given: each step, and under it what the step set off, in
// the order the host saw it: emulator requests (their secrets replaced by the emulator's log), progress
// captions, windows as they first wait (as text snapshots), the user's actions, message boxes with their
// answers, windows closed because nothing was scripted for them, and documents opened, saved or closed.
#pragma once

#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "emulator/drive_emulator.h"
#include "host/pictures/snapshot_pictures.h"
#include "host/scenario/scenario.h"
#include "host/scenario/scenario_host.h"
#include "host/scenario/scenario_world.h"
#include "platform/win32/ui_driver.h"

namespace nf::host::scenario {

class Transcript {
 public:
  Transcript(std::ostream& out, ScenarioWorld& world, ScenarioHost& documents);

  void StepLine(const Step& step);
  // "   [kind] text"; a text of several lines goes under it, indented.
  void Note(const std::string& kind, const std::string& text);
  void Window(HWND window);
  void Failed(const std::string& reason);
  void Line(const std::string& text);
  // Brings the transcript up to date with what happened since the last call.
  void Flush();

  // The user's actions are taken later, when their window waits: the line that scripted each is kept, so
  // an action the person could not do fails that line.
  enum class Queue { kDialog, kMessageBox, kMenu, kCredentials };
  void Scripted(Queue queue, int line) { scriptedLines_[static_cast<int>(queue)].push_back(line); }
  struct UserFailure {
    int line = 0;
    std::string reason;
  };
  // An expectation checked inside a window's wait that did not hold fails its line (the first such, once).
  void ExpectationFailed(int line, const std::string& why) {
    if (!userFailure_) userFailure_ = UserFailure{line, why};
  }
  // The first scripted action that could not be done, once.
  std::optional<UserFailure> TakeUserFailure();

  // Requests the emulator answered since the run began or the last ForgetRequests.
  const std::vector<emu::LoggedRequest>& requests() const { return requests_; }
  // Pictures of the snapshots, when the run was asked for them.
  SnapshotPictures& pictures() { return pictures_; }
  void ForgetRequests() { requests_.clear(); }

 private:
  void FlushRequests();
  void FlushProgress();
  void FlushDriver();

  std::ostream& out_;
  ScenarioWorld& world_;
  ScenarioHost& documents_;
  std::vector<emu::LoggedRequest> requests_;
  uint64_t requestsSeen_ = 0;
  std::vector<std::u16string> progressSeen_;
  size_t actionsSeen_ = 0;
  size_t messageBoxesSeen_ = 0;
  size_t closesSeen_ = 0;
  std::vector<HWND> windowsShown_;
  std::deque<int> scriptedLines_[4];
  std::optional<UserFailure> userFailure_;
  SnapshotPictures pictures_;

  friend class TranscriptDriver;
};

// Installed over the host's driver for a run: at each wait the transcript is brought up to date and a
// window waiting for the first time is shown; then the host's driver acts as scripted.
class TranscriptDriver : public nf::UiDriverHook {
 public:
  TranscriptDriver(Transcript& transcript, nf::UiDriverHook& driver);
  ~TranscriptDriver() override;
  TranscriptDriver(const TranscriptDriver&) = delete;
  TranscriptDriver& operator=(const TranscriptDriver&) = delete;

  bool NextAction(const nf::UiWait& wait) override;
  UINT ChooseMenuCommand(const nf::UiWait& wait) override;

 private:
  Transcript& transcript_;
  nf::UiDriverHook& driver_;
  nf::UiDriverHook* previous_ = nullptr;
};

}  // namespace nf::host::scenario
