/*
 * Writes a run's transcript by polling: Flush compares what it has already written with the
 * records kept by the emulator, the progress bars and the host's driver, and adds what is new.
 * TranscriptDriver chooses the moments, standing in front of the host's driver and flushing before
 * a wait is acted on. Finished user actions are matched to script lines first in, first out within
 * each queue, so Scripted must be called in the order the actions will run. A failure found on the
 * way is held until TakeUserFailure collects it.
 */
#include "host/scenario/transcript.h"

#include <algorithm>
#include <sstream>

#include "platform/base/utf.h"
#include "platform/win32/dialog.h"
#include "platform/win32/snapshot.h"
#include "platform/win32/window.h"

namespace nf::host::scenario {

namespace {
constexpr const char* kIndent = "   ";

// Line breaks of a message shown as \n, so each note stays one line.
std::string OneLine(const std::string& text) {
  std::string out;
  // A "\r" directly before "\n" is dropped and the "\n" writes the mark, so a Windows line break
  // counts once; a lone "\r" counts as a break too.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' || text[i] == '\r') {
      out += "\\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

// Chooses the queue by how the driver's description begins, so these prefixes must match the
// driver's wording. A description that matches none counts as a dialog action and takes its line
// number from that queue.
Transcript::Queue QueueOf(const std::string& description) {
  if (description.rfind("answer message box", 0) == 0) return Transcript::Queue::kMessageBox;
  if (description.rfind("choose menu command", 0) == 0) return Transcript::Queue::kMenu;
  if (description.rfind("give credentials", 0) == 0 || description.rfind("cancel credentials", 0) == 0) {
    return Transcript::Queue::kCredentials;
  }
  return Transcript::Queue::kDialog;
}

std::string WaitKindName(nf::UiWaitKind kind) {
  switch (kind) {
    case nf::UiWaitKind::kDialog: return "dialog";
    case nf::UiWaitKind::kMessageBox: return "message box";
    case nf::UiWaitKind::kCredentialPrompt: return "credential prompt";
    case nf::UiWaitKind::kMenu: return "menu";
    case nf::UiWaitKind::kIdle: return "idle";
  }
  return "window";
}
}  // namespace

Transcript::Transcript(std::ostream& out, ScenarioWorld& world, ScenarioHost& documents)
    : out_(out), world_(world), documents_(documents), pictures_(world.options().snapshotFolder) {
  // What the emulator answered while the world was made (nothing, as a rule) is not the scenario's.
  requestsSeen_ = world_.emulator().RequestCount();
}

void Transcript::StepLine(const Step& step) {
  if (const auto* heading = std::get_if<Heading>(&step.action)) {
    out_ << "\n== " << heading->text << " ==\n";
    return;
  }
  const auto* life = std::get_if<HostLife>(&step.action);
  out_ << step.line << ": " << step.shown << (life && life->implicit ? " (before this line)" : "") << "\n";
}

// Empty text still gives a line with the bare kind, and a line break at the very end adds no blank
// line.
void Transcript::Note(const std::string& kind, const std::string& text) {
  std::istringstream lines(text);
  std::string first;
  std::getline(lines, first);
  out_ << kIndent << "[" << kind << "] " << first << "\n";
  for (std::string line; std::getline(lines, line);) out_ << kIndent << "  " << line << "\n";
}

// The window is recorded as shown here, so a later wait of the same window does not print it
// again.
void Transcript::Window(HWND window) {
  windowsShown_.push_back(window);
  std::string snapshot = nf::SnapshotWindow(window);
  out_ << kIndent << "[window]\n";
  std::istringstream lines(snapshot);
  for (std::string line; std::getline(lines, line);) out_ << kIndent << "  " << line << "\n";
  if (pictures_.enabled()) {
    // A window without a template id gives 0 and its picture is named "window"; id 130 would give
    // "dialog-130".
    const int id = nf::DialogTemplateId(window);
    Note("picture", pictures_.Draw(window, id ? "dialog-" + std::to_string(id) : "window"));
  }
}

// Moving from an optional leaves it holding a value, so the reset is what makes a failure come out
// once and frees the place for the next.
std::optional<Transcript::UserFailure> Transcript::TakeUserFailure() {
  std::optional<UserFailure> failure = std::move(userFailure_);
  userFailure_.reset();
  return failure;
}

void Transcript::Failed(const std::string& reason) { out_ << kIndent << "FAILED: " << reason << "\n"; }

void Transcript::Line(const std::string& text) { out_ << text << "\n"; }

// Within one flush the notes are grouped by source, not sorted by time. The order across sources
// is therefore only as fine as the flushes are frequent.
void Transcript::Flush() {
  FlushRequests();
  FlushProgress();
  FlushDriver();
  for (const std::string& event : documents_.TakeDocumentEvents()) Note("document", event);
  out_.flush();
}

void Transcript::FlushRequests() {
  emu::DriveEmulator& emulator = world_.emulator();
  const uint64_t count = emulator.RequestCount();
  if (count <= requestsSeen_) return;
  std::vector<emu::LoggedRequest> log = emulator.RequestLog();
  // The count covers all requests while the log may hold only the latest. With 10 seen, a count of
  // 17 and a log of 5, 7 are fresh: 2 are reported as lost and the loop starts at 0. With a log of
  // 17 it starts at 10.
  const uint64_t fresh = count - requestsSeen_;
  if (fresh > log.size()) {
    Note("request", std::to_string(fresh - log.size()) + " earlier requests are no longer in the emulator's log");
  }
  const size_t first = log.size() - static_cast<size_t>(std::min<uint64_t>(fresh, log.size()));
  for (size_t i = first; i < log.size(); ++i) {
    const emu::LoggedRequest& r = log[i];
    // The log keeps header names only and has replaced the values of tokens, codes and secrets.
    Note("request", r.method + " " + r.host + r.path + (r.query.empty() ? "" : "?" + r.query) + " -> " +
                        std::to_string(r.status));
    // Kept for requests() as well. ForgetRequests empties this list but leaves requestsSeen_
    // alone, so forgotten requests are not written a second time.
    requests_.push_back(r);
  }
  requestsSeen_ = count;
}

void Transcript::FlushProgress() {
  const std::vector<ProgressBar>& bars = world_.host().progress().history();
  for (size_t i = 0; i < bars.size(); ++i) {
    if (i >= progressSeen_.size()) progressSeen_.emplace_back();
    // Only the caption standing at the flush is seen, so one that came and went between two
    // flushes is missed. An empty caption does not replace the remembered one: "A", empty, "A" is
    // noted once.
    if (bars[i].text.empty() || bars[i].text == progressSeen_[i]) continue;
    progressSeen_[i] = bars[i].text;
    Note("progress", OneLine(Utf16ToUtf8(bars[i].text)));
  }
}

void Transcript::FlushDriver() {
  UiDriver& driver = world_.host().driver();
  const std::vector<ActionRecord>& actions = driver.actions();
  for (; actionsSeen_ < actions.size(); ++actionsSeen_) {
    // Leaving the loop at an unfinished action keeps actionsSeen_ on it, so the next flush resumes
    // there and later actions wait behind it.
    const ActionRecord& a = actions[actionsSeen_];
    // An action still running is told (and judged) once it has returned; what it set off comes first.
    if (!a.finished) break;
    std::deque<int>& lines = scriptedLines_[static_cast<int>(QueueOf(a.description))];
    const int line = lines.empty() ? 0 : lines.front();
    if (!lines.empty()) lines.pop_front();
    // The place is shared with ExpectationFailed, and the first failure holds it until taken;
    // later ones appear only in the notes.
    if (!a.done && !userFailure_ && line) userFailure_ = UserFailure{line, "the user could not " + a.description};
    Note("user", a.description + (a.dialogId ? " in dialog " + std::to_string(a.dialogId) : "") +
                     (a.done ? "" : " (could not be done)"));
  }
  const std::vector<MessageBoxRecord>& boxes = driver.messageBoxes();
  for (; messageBoxesSeen_ < boxes.size(); ++messageBoxesSeen_) {
    const MessageBoxRecord& box = boxes[messageBoxesSeen_];
    Note("message box", OneLine(Utf16ToUtf8(box.text)) + " -> " + std::to_string(box.answer) +
                            (box.scripted ? "" : " (closed, nothing scripted)"));
  }
  const std::vector<nf::UnattendedClose> closes = driver.unscriptedCloses();
  for (; closesSeen_ < closes.size(); ++closesSeen_) {
    const nf::UnattendedClose& c = closes[closesSeen_];
    Note("closed", Utf16ToUtf8(c.windowKind) + (c.templateId ? " " + std::to_string(c.templateId) : "") +
                       (c.caption.empty() ? "" : " \"" + OneLine(Utf16ToUtf8(c.caption)) + "\"") +
                       ": nothing scripted (" + c.step + ")");
  }
}

TranscriptDriver::TranscriptDriver(Transcript& transcript, nf::UiDriverHook& driver)
    : transcript_(transcript), driver_(driver) {
  // The hook that was installed before is put back by the destructor, so nested drivers must be
  // destroyed in the reverse order of their making.
  previous_ = nf::SetUiDriver(this);
}

TranscriptDriver::~TranscriptDriver() { nf::SetUiDriver(previous_); }

// Flushing comes first, so what led to the window stands above its snapshot. Message boxes get no
// snapshot here, as FlushDriver notes them from the driver's records with their answers.
bool TranscriptDriver::NextAction(const nf::UiWait& wait) {
  transcript_.Flush();
  const bool seen = std::find(transcript_.windowsShown_.begin(), transcript_.windowsShown_.end(), wait.window) !=
                    transcript_.windowsShown_.end();
  if (wait.window && !seen) {
    if (wait.kind == nf::UiWaitKind::kDialog) {
      transcript_.Window(wait.window);
    } else if (wait.kind == nf::UiWaitKind::kCredentialPrompt) {
      // What is typed into a credential prompt is never shown; only that one waits.
      transcript_.windowsShown_.push_back(wait.window);
      transcript_.Note(WaitKindName(wait.kind), "waits");
    }
  }
  // The wrapped driver is asked whether or not anything was shown, and its answer is passed on
  // unchanged.
  return driver_.NextAction(wait);
}

UINT TranscriptDriver::ChooseMenuCommand(const nf::UiWait& wait) {
  transcript_.Flush();
  transcript_.Note("menu", "tracked");
  return driver_.ChooseMenuCommand(wait);
}

}  // namespace nf::host::scenario
