/*
 * Carries out a parsed scenario: RunScenario writes each step's line, has StepRunner pick the Do
 * overload for the step's type, flushes the transcript and stops at the first refusal. An empty
 * Refusal means the step was done. Steps that play the user only queue an answer on the host's
 * driver; a later step that opens a window uses it up. The world, the documents, the transcript
 * and the last table call's outcome travel between steps in one RunContext. The world must already
 * be prepared, because its host and emulator are used here without a check.
 */
#include "host/scenario/scenario_runner.h"

#include <filesystem>
#include <fstream>

#include "emulator/export_pdf.h"
#include "host/command_line_switches.h"
#include "host/show_stores.h"
#include "host/scenario/browser_steps.h"
#include "host/scenario/dialog_steps.h"
#include "host/scenario/file_page_steps.h"
#include "host/scenario/run_context.h"
#include "host/scenario/show_steps.h"
#include "host/scenario/stored_account.h"
#include "host/scenario/table_calls.h"
#include "platform/base/utf.h"

namespace nf::host::scenario {

namespace {

// Thrown only by Expanded, when a step's text names something without a value.
struct ExpansionFailure {
  Refusal refusal;
};

// One instance serves the whole run, since the browser and the line being run have to last from
// one step to the next. Each Do overload returns an empty Refusal or the reason the step could not
// be done.
class StepRunner {
 public:
  explicit StepRunner(RunContext& context) : c_(context) {}

  Refusal Run(const Step& step) {
    // Set before dispatch because Scripted and the hooks built inside Do record this line as the
    // one to blame.
    line_ = step.line;
    const Action& action = step.action;
    try {
      // The visit is resolved at compile time, so a new alternative in Action does not build until
      // it has a Do overload.
      return std::visit([this](const auto& s) { return Do(s); }, action);
    } catch (const ExpansionFailure& failure) {
      return failure.refusal;
    }
  }

  // The end of the run: a module still loaded is unloaded as the host closes.
  void Finish() {
    // A scenario that already stopped the module itself gets no second unload report.
    if (world().host().Loaded()) Unload();
  }

 private:
  ScenarioWorld& world() { return c_.world; }
  ReferenceHost& host() { return c_.world.host(); }
  Transcript& transcript() { return c_.transcript; }

  // Throwing lets the Do overloads use this inside larger expressions without testing each result;
  // Run turns the exception back into an ordinary refusal. Call it only beneath Run, as nothing
  // else here catches ExpansionFailure.
  std::string Expanded(const std::string& text) {
    Refusal refusal;
    std::optional<std::string> value = c_.Expand(text, refusal);
    if (!value) throw ExpansionFailure{refusal};
    return *value;
  }
  std::u16string Wide(const std::string& text) { return Utf8ToUtf16(Expanded(text)); }

  // The comparison is exact, so addresses that differ in letter case count as different users.
  bool KnownUser(const std::string& email) const {
    for (const std::string& user : c_.world.users) {
      if (user == email) return true;
    }
    return false;
  }

  // ---- emulator and profile
  Refusal Do(const AddUser& step) {
    if (KnownUser(step.email)) return "the emulator has the user " + step.email + " already";
    world().emulator().AddUser(step.email, step.displayName);
    world().users.push_back(step.email);
    return {};
  }

  Refusal Do(const AddItem& step) {
    // With no owner given, the first user added owns the item; with no users either, the name
    // stays empty and the step is refused below.
    const std::string owner = step.owner.empty() ? (world().users.empty() ? "" : world().users.front()) : step.owner;
    if (owner.empty()) return "the emulator has no user to own it; add one with \"user EMAIL\"";
    if (!KnownUser(owner)) return "the emulator has no user " + owner + "; add one with \"user " + owner + "\"";
    emu::DriveEmulator& emulator = world().emulator();
    // Parents must be names that earlier steps put in the items map: at() throws out_of_range for
    // an unknown one, which Run does not turn into a refusal.
    const std::string parent = step.parent.empty() ? emulator.RootFolderId(owner) : world().items.at(step.parent).id;
    emu::FileOptions options;
    options.trashed = step.trashed;
    options.modifiedDate = step.modified;
    for (const std::string& name : step.moreParents) options.moreParents.push_back(world().items.at(name).id);
    const std::string title = Expanded(step.title);
    std::string id;
    // A folder ignores any size. For a file, a given size selects patterned bytes, and a size of 0
    // still counts as given because the optional is tested, not its value.
    if (step.folder) {
      id = emulator.AddFolder(owner, parent, title, options);
    } else if (step.size) {
      // The bytes follow a pattern seeded by the title, so a download can be told from another.
      id = emulator.AddPatternFile(owner, parent, title, step.mimeType, *step.size,
                                   static_cast<uint32_t>(std::hash<std::string>{}(title)), options);
    } else {
      // Without a size only a PDF gets content, a small document made from its title; other types
      // are added empty.
      id = emulator.AddFile(owner, parent, title, step.mimeType,
                            step.mimeType == "application/pdf" ? emu::MakeExportPdf(title) : std::string(), options);
    }
    if (id.empty()) return "the emulator refused the item";
    // Later steps reach the item by this name. A repeated name points to the newest item, while
    // the earlier one stays in the emulator.
    if (!step.name.empty()) world().items[step.name] = ScenarioWorld::NamedItem{id, title};
    Report("emulator", std::string(step.folder ? "folder " : "file ") + "\"" + title + "\" of " + owner +
                                      " is " + id);
    return {};
  }

  // What a captive portal or a proxy's error page gives instead of the API's JSON.
  static constexpr const char* kHtmlFaultPage =
      "<!DOCTYPE html><html><head><title>Service unavailable</title></head><body><h1>Try again later</h1></body></html>";

  // Only registers the fault: it strikes later, when a request matches the method and path. The
  // amount depends on the kind: bytes for the drop, reset and chunked cut, milliseconds for the
  // stall, so 500 is half a second there.
  Refusal Do(const SetFault& step) {
    emu::DriveEmulator& emulator = world().emulator();
    const emu::FaultMatch match{step.method, Expanded(step.path)};
    switch (step.kind) {
      case SetFault::Kind::kStatus:
        // An empty text gets a default message here, whereas kBody below sends an empty body as it
        // is.
        emulator.FailWithStatus(match, step.status, step.text.empty() ? "Scenario fault" : Expanded(step.text), step.times);
        break;
      case SetFault::Kind::kBody:
        emulator.AnswerWithBody(match, step.status, Expanded(step.text), "application/json; charset=UTF-8", step.times);
        break;
      case SetFault::Kind::kClose: emulator.CloseBeforeAnswer(match, step.times); break;
      case SetFault::Kind::kDrop: emulator.DropAfterBodyBytes(match, step.amount, step.times); break;
      case SetFault::Kind::kReset: emulator.ResetAfterBodyBytes(match, step.amount, step.times); break;
      case SetFault::Kind::kStall:
        emulator.Stall(match, std::chrono::milliseconds(step.amount), step.times);
        break;
      case SetFault::Kind::kHtml:
        emulator.AnswerWithBody(match, step.status, kHtmlFaultPage, "text/html; charset=UTF-8", step.times);
        break;
      case SetFault::Kind::kChunkedDrop:
        emulator.CutChunkedAfterBodyBytes(match, step.amount, false, step.times);
        break;
    }
    return {};
  }

  // The emulator must know the user and the configuration must name a client, as the tokens are
  // issued for that pair. Only the refresh token is handed on for storing.
  Refusal Do(const SignIn& step) {
    if (!KnownUser(step.email)) return "the emulator has no user " + step.email + "; add one with \"user " + step.email + "\"";
    if (world().clientId().empty()) return "the module's configuration names no OAuth client";
    emu::TokenPair tokens = world().emulator().IssueTokens(step.email, world().clientId());
    const bool stored = StoreSignedInAccount(host().settings(), step.email, tokens.refreshToken, step.lastUsed);
    // The tokens are secrets: they are wiped here and never shown.
    std::fill(tokens.refreshToken.begin(), tokens.refreshToken.end(), '\0');
    std::fill(tokens.accessToken.begin(), tokens.accessToken.end(), '\0');
    // Tested after the overwriting above, so the local copies are cleared when storing fails too.
    if (!stored) return "the account could not be stored (data protection or the settings file refused)";
    Report("account", step.email + " is stored, its refresh token protected");
    return {};
  }

  Refusal Do(const LocalFile& step) {
    const std::string path = Expanded(step.path);
    std::string bytes;
    // A given size makes a text of repeating letters: 28 bytes are a to z followed by "ab", and 0
    // makes an empty file. With no size the file is a PDF made from its own file name.
    if (step.size) {
      bytes.resize(*step.size);
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    } else {
      bytes = emu::MakeExportPdf(std::filesystem::path(path).filename().string());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The flush is part of the test because a full disk may show only when buffered bytes are
    // written out; the stream's destructor would hide that failure.
    if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
      return "cannot write " + path;
    }
    return {};
  }

  Refusal Do(const StoreChange& step) {
    SettingsStore& settings = host().settings();
    // Deleting a value that is not there is a refusal, so a scenario notices when its idea of the
    // store is wrong.
    const bool done = step.remove ? settings.DeleteValue(Wide(step.key), Wide(step.name))
                                  : settings.SetString(Wide(step.key), Wide(step.name), Wide(step.data));
    if (!done) return step.remove ? "the store has no such value" : "the settings store refused the value";
    return {};
  }

  // ---- the host
  Refusal Do(const HostLife& step) {
    if (!step.start) {
      Unload();
      return {};
    }
    if (!host().Load(world().options().modulePath)) return "the module " + world().options().modulePath + " cannot be loaded";
    // The outcome goes into the shared context even when the start fails. Finish asks the host
    // whether a module is loaded rather than reading this flag.
    c_.started = host().Start();
    const LifeCycleResults& life = host().lifeCycle();
    if (!c_.started) {
      return "the module refused to start (entry " + std::to_string(life.entryResult) + ", setup " +
             std::to_string(life.setupResult) + ", handshake " + std::to_string(life.handshakeResult) + ")";
    }
    // The init result is optional: "not called" tells a callback that was skipped from one that
    // returned 0.
    Report("module", life.innerName + " started: export " + std::to_string(life.exportResult) + ", load " +
                                    std::to_string(life.loadResult) + ", init " +
                                    (life.initResult ? std::to_string(*life.initResult) : "not called"));
    return {};
  }

  void Unload() {
    // Stop comes first so that the unload result exists and the counts below show what the module
    // left behind. Two narrow strings and one wide one still live are reported as 3 strings.
    host().Stop();
    Report("module", "unloaded: unload callback returned " + std::to_string(host().lifeCycle().unloadResult) +
                                    "; host handles still live: " +
                                    std::to_string(host().strings().LiveByteCount() + host().strings().LiveWideCount()) +
                                    " strings, " + std::to_string(host().registrations().LiveLangCount()) + " localisation");
  }

  Refusal Do(const DocumentStep& step) {
    using D = DocumentStep::Kind;
    // The documents object does the work and words its own refusals; this overload only expands
    // the texts each kind uses.
    ScenarioHost& d = c_.documents;
    switch (step.kind) {
      case D::kOpen: return d.OpenFile(Expanded(step.path));
      case D::kSave: return d.Save(Expanded(step.document));
      case D::kSaveAs: return d.SaveAs(Expanded(step.document), Expanded(step.path));
      case D::kClose: return d.Close(Expanded(step.document));
      case D::kActivate: return d.Activate(Expanded(step.document));
      case D::kNewFrame: return d.MakeFrame();
      case D::kChange: return d.Change(Expanded(step.document), Expanded(step.content));
      case D::kFailNextSave: return d.FailNextSave();
      case D::kCloseWhileBusy: return d.CloseWhileBusy(Expanded(step.document));
      case D::kOpenWhileBusy: return d.OpenWhileBusy(Expanded(step.path));
    }
    // Reached only by a kind outside the enumerators above, each of which returns.
    return "unknown document step";
  }

  Refusal Do(const DocumentSecurityStep& step) {
    DocumentSecurityStep expanded = step;
    expanded.document = Expanded(step.document);
    // An absent handler or filter stays absent rather than becoming an empty text, so SetSecurity
    // can tell the two apart.
    if (expanded.handler) expanded.handler = Expanded(*step.handler);
    if (expanded.encryptFilter) expanded.encryptFilter = Expanded(*step.encryptFilter);
    Refusal refusal = c_.documents.SetSecurity(expanded);
    if (refusal.empty()) Report("document", "the security of \"" + expanded.document + "\" is as given");
    return refusal;
  }

  Refusal Do(const RecentClick& step) {
    const std::string text = Expanded(step.text);
    // Exactly one item has to match. Picking the first of several would make the click depend on
    // the order of the list.
    std::vector<const RecentItem*> found = MatchRecentItems(host().recentFiles(), text);
    if (found.empty()) return "the host's recent-file list has no item \"" + text + "\"";
    if (found.size() > 1) return "several items of the host's recent-file list are \"" + text + "\"";
    // Copied before the click, because the handler runs module code that may change the list these
    // pointers came from; the report below still needs the data.
    const std::string category = found[0]->category;
    const std::u16string data = found[0]->data;
    std::optional<int32_t> result = host().ClickRecentItem(category, data);
    if (!result) return "the item has no click handler, or the module is unloaded";
    Report("recent", "clicked \"" + Utf16ToUtf8(data) + "\"; the handler returned " + std::to_string(*result));
    return {};
  }

  Refusal Do(const CommandLine& step) {
    std::vector<CommandSwitch> switches;
    for (const CommandLine::Switch& s : step.switches) switches.push_back(CommandSwitch{s.name, Wide(s.value)});
    // A module without the handler is noted in the transcript but does not fail the step.
    if (!RaiseCommandLine(host(), std::move(switches))) {
      Report("command line", "the module has no CommandLineReceived handler; nothing ran");
    }
    return {};
  }

  Refusal Do(const TableCall& step) {
    TableCall call = step;
    for (TableArgument& a : call.arguments) a.text = Expanded(a.text);
    CallOutcome outcome = CallTableEntry(host(), call);
    // A call that could not be made leaves the previous call's result and outputs in the context.
    if (!outcome.problem.empty()) return outcome.problem;
    c_.lastResult = outcome.result;
    c_.lastOutputs = outcome.outputs;
    // An entry without a result gives plain "returned", which keeps it apart from one that
    // returned 0.
    Report("call", outcome.result ? "returned " + std::to_string(*outcome.result) : "returned");
    for (const std::string& output : outcome.outputs) Report("call", output);
    return {};
  }

  // ---- the user, when the next window waits
  Refusal Do(const MessageBoxAnswer& step) {
    // Registers this line under the queue that the driver call below feeds. The two have to agree,
    // or a failure would be charged to the wrong step.
    Scripted(Transcript::Queue::kMessageBox);
    host().driver().AnswerMessageBox(step.button);
    return {};
  }

  Refusal Do(const DialogStep& step) {
    Scripted(Transcript::Queue::kDialog);
    DialogStep expanded = step;
    expanded.text = Expanded(step.text);
    for (std::string& text : expanded.texts) text = Expanded(text);
    Transcript& t = transcript();
    DialogStepHooks hooks;
    hooks.snapshot = [&t](HWND window) { t.Window(window); };
    hooks.rowsDiffer = [&t, line = line_](const std::string& why) { t.ExpectationFailed(line, why); };
    QueueDialogStep(expanded, host().driver(), hooks);
    return {};
  }

  Refusal Do(const BrowserStep& step) {
    Scripted(Transcript::Queue::kDialog);
    BrowserStep expanded = step;
    // Only a delivered address is expanded; the other kinds are queued as written. Expand is
    // called directly here, so a missing value is returned instead of thrown.
    if (step.kind == BrowserStep::Kind::kDeliver) {
      Refusal refusal;
      std::optional<std::string> address = c_.Expand(step.address, refusal);
      if (!address) return refusal;
      expanded.address = *address;
    }
    // Made once and kept, so successive browser steps act on the same browser; the queued step is
    // given a reference to it.
    if (!browser_) browser_.emplace(host());
    Transcript& t = transcript();
    BrowserStepHooks hooks;
    // Noted as it happens, inside the user's step (whose own line is written when the step is over).
    hooks.note = [&t](const std::string& what) { t.Note("browser", what); };
    hooks.failed = [&t, line = line_](const std::string& why) { t.ExpectationFailed(line, why); };
    QueueBrowserStep(expanded, host().driver(), host(), *browser_, hooks);
    return {};
  }

  Refusal Do(const MenuChoice& step) {
    Scripted(Transcript::Queue::kMenu);
    // A nonzero id takes precedence; 0 means the command is chosen by its text.
    if (step.id) {
      host().driver().ChooseMenuCommand(static_cast<UINT>(step.id));
    } else {
      host().driver().ChooseMenuCommand(Wide(step.text));
    }
    return {};
  }

  Refusal Do(const CredentialAnswer& step) {
    Scripted(Transcript::Queue::kCredentials);
    if (step.give) {
      host().driver().GiveCredentials(Wide(step.user), Wide(step.password), Wide(step.domain));
    } else {
      host().driver().CancelCredentials();
    }
    return {};
  }

  Refusal Do(const ForgetRequests&) {
    transcript().ForgetRequests();
    return {};
  }

  Refusal Do(const Expectation& step) { return CheckExpectation(step, c_); }

  Refusal Do(const FilePageStep& step) {
    FilePageStep expanded = step;
    expanded.text = Expanded(step.text);
    for (std::string& text : expanded.texts) text = Expanded(text);
    // The callback is Report, so what the page step tells is written after the transcript entries
    // it caused.
    return RunFilePageStep(expanded, c_, [this](const std::string& kind, const std::string& text) { Report(kind, text); });
  }

  Refusal Do(const HostConversion& step) {
    // Changes the live host's options, so the setting holds for the steps that follow until
    // another such step.
    host().options().conversion = step.conversion;
    return {};
  }

  // ---- what the transcript shows a person (the heading itself is the step's line)
  Refusal Do(const Heading&) { return {}; }

  Refusal Do(const ShowStep& step) {
    if (step.kind == ShowStep::Kind::kDrive) {
      Report("drive", DescribeDrive(world()));
    } else {
      Report("stores", DescribeStores(host().settings()));
    }
    return {};
  }

  // What a step itself reports comes after what it set off.
  void Report(const std::string& kind, const std::string& text) {
    // Flushing first writes out what is pending, which would otherwise appear below the note it
    // led to.
    transcript().Flush();
    transcript().Note(kind, text);
  }

  void Scripted(Transcript::Queue queue) { transcript().Scripted(queue, line_); }

  RunContext& c_;
  // Line of the step in progress; 0 until the first one runs.
  int line_ = 0;
  // The host's browser, made when a step first needs it.
  std::optional<Browser> browser_;
};

}  // namespace

// Expects a world whose Prepare succeeded. The transcript goes to the given stream, and the result
// holds the line and reason of the first failure.
RunResult RunScenario(const Scenario& scenario, ScenarioWorld& world, ScenarioHost& documents, std::ostream& out) {
  Transcript transcript(out, world, documents);
  RunResult result;
  {
    // The inner block ends the runner and the transcript's driver before the verdict is written,
    // so nothing of theirs can follow it.
    TranscriptDriver driver(transcript, world.host().driver());
    RunContext context{world, documents, transcript, false, std::nullopt, {}};
    StepRunner runner(context);
    for (const Step& step : scenario.steps) {
      transcript.StepLine(step);
      Refusal refusal = runner.Run(step);
      // Has to come before the look for a user failure, so that what the step set off is in the
      // transcript by then.
      transcript.Flush();
      int failedLine = step.line;
      if (refusal.empty()) {
        // A scripted action this step's windows could not take fails the line that scripted it.
        if (std::optional<Transcript::UserFailure> user = transcript.TakeUserFailure()) {
          failedLine = user->line;
          refusal = user->reason;
        }
      }
      if (!refusal.empty()) {
        transcript.Failed(refusal);
        result.failedLine = failedLine;
        result.reason = refusal;
        break;
      }
    }
    // Runs after an early stop as well, so a failed scenario also unloads its module and shows the
    // handle counts.
    runner.Finish();
    transcript.Flush();
  }
  result.passed = result.failedLine == 0;
  if (result.passed) {
    transcript.Line("passed: every step was done and every expectation held");
  } else {
    transcript.Line("failed at line " + std::to_string(result.failedLine) + ": " + result.reason);
  }
  return result;
}

}  // namespace nf::host::scenario
