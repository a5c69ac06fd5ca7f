// The "expect" steps: each looks at the host, the emulator's requests, the files or the stores as they are
// when its line runs, and says what it found when the expectation does not hold.
#include <filesystem>
#include <sstream>

#include "host/scenario/run_context.h"
#include "host/show_stores.h"
#include "platform/base/utf.h"

namespace nf::host::scenario {

namespace {
using K = Expectation::Kind;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// For "Report\nMy Drive" this gives "Report"; a text without a newline comes back whole.
std::string FirstLine(const std::u16string& text) {
  std::string line = Utf16ToUtf8(text);
  size_t end = line.find('\n');
  return end == std::string::npos ? line : line.substr(0, end);
}

// Reads like "GET /files?q=1 -> 200", with the question mark left out when there is no query.
std::string RequestText(const emu::LoggedRequest& r) {
  return r.method + " " + r.path + (r.query.empty() ? "" : "?" + r.query) + " -> " + std::to_string(r.status);
}

// "expected X" when it should hold, "expected no X" when it should not; found says what there was.
Refusal Verdict(bool holds, const Expectation& e, const std::string& what, const std::string& found) {
  // An empty refusal means the expectation is met. A thing that is there (holds true) passes when
  // not negated and fails under "no"; a missing thing does the reverse. The caller therefore
  // passes the plain fact and leaves the negation to this line.
  if (holds != e.negated) return {};
  return "expected " + std::string(e.negated ? "no " : "") + what + ", but " + found;
}

// Cuts after 60 bytes and adds dots, but the byte count is that of the whole content, so two long
// texts with the same start can still be told apart by length.
std::string Excerpt(const std::string& bytes) {
  constexpr size_t kShown = 60;
  return Quoted(bytes.size() > kShown ? bytes.substr(0, kShown) + "..." : bytes) + " (" +
         std::to_string(bytes.size()) + " bytes)";
}

Refusal CheckDriveHolds(const Expectation& e, const std::vector<std::string>& texts, RunContext& context) {
  std::optional<std::string> content = context.world.emulator().ReadFile(texts[0]);
  // Comparing the optional directly means a file without content never equals the wanted text, not
  // even an empty one.
  return Verdict(content == texts[1], e, "Drive file " + texts[0] + " holding " + Excerpt(texts[1]),
                 content ? "it holds " + Excerpt(*content) : std::string("it has no content"));
}

// Looks for the first logged request whose method is equal, or any method for "*", and whose route
// starts with the given prefix. That request is quoted when a negated expectation fails.
Refusal CheckRequest(const Expectation& e, const std::vector<std::string>& texts, RunContext& context) {
  const std::string& method = texts[0];
  const std::string& prefix = texts[1];
  const emu::LoggedRequest* match = nullptr;
  for (const emu::LoggedRequest& r : context.transcript.requests()) {
    // A route with "?" is matched with the request's query, as the log keeps it.
    const std::string route = prefix.find('?') == std::string::npos ? r.path : r.path + "?" + r.query;
    // With the prefix "/files?q=a", a request for path "/files" with query "q=abc" gives the route
    // "/files?q=abc" and matches. The prefix "/files" alone is held against the path only, and
    // matches "/files/7" too.
    if ((method == "*" || r.method == method) && route.rfind(prefix, 0) == 0) {
      match = &r;
      break;
    }
  }
  const std::string what = "request " + method + " " + prefix;
  if (match) return Verdict(true, e, what, "one was made: " + RequestText(*match));
  return Verdict(false, e, what, context.transcript.requests().empty()
                                     ? "no request was made"
                                     : std::to_string(context.transcript.requests().size()) +
                                           " requests were made, none of them to that route");
}

// With a text, one box containing it anywhere is enough, however many others were shown. The
// driver's record of boxes is read, not changed, so several expectations can look at the same box.
Refusal CheckMessageBox(const Expectation& e, const std::vector<std::string>& texts, RunContext& context) {
  const std::vector<MessageBoxRecord>& boxes = context.world.host().driver().messageBoxes();
  if (texts.empty()) {
    // expect no message box: none at all.
    return boxes.empty() ? Refusal()
                         : "expected no message box, but one was shown: " + Quoted(Utf16ToUtf8(boxes[0].text));
  }
  for (const MessageBoxRecord& box : boxes) {
    if (Utf16ToUtf8(box.text).find(texts[0]) != std::string::npos) {
      return Verdict(true, e, "message box with " + Quoted(texts[0]), "one was shown: " + Quoted(Utf16ToUtf8(box.text)));
    }
  }
  return Verdict(false, e, "message box with " + Quoted(texts[0]),
                 boxes.empty() ? "none was shown" : std::to_string(boxes.size()) + " others were shown");
}

Refusal CheckDocument(const Expectation& e, const std::vector<std::string>& texts, RunContext& context) {
  std::vector<OpenDocumentView> documents;
  // A failure to list the documents is returned as it is, before any verdict, so a negated
  // expectation cannot pass just because nothing could be listed.
  if (Refusal refusal = context.documents.ListDocuments(documents); !refusal.empty()) return refusal;
  const bool active = e.kind == Expectation::Kind::kActiveDocument;
  const std::string what = (active ? "active document " : "open document ") + Quoted(texts[0]);
  std::string open;
  for (const OpenDocumentView& d : documents) {
    // Path or title may name the document. For an active-document check a match that is not active
    // is passed over, and it then appears in the list of open documents without the "(active)"
    // mark.
    if ((d.path == texts[0] || d.title == texts[0]) && (!active || d.active)) {
      // Frames are counted from 1, as the frame steps count them.
      return Verdict(true, e, what, std::string(active ? "it is active" : "it is open") + " in frame " +
                                        std::to_string(d.frame + 1));
    }
    open += (open.empty() ? "" : ", ") + Quoted(d.path) + (d.active ? " (active)" : "");
  }
  return Verdict(false, e, what, open.empty() ? "no document is open" : "the open documents are " + open);
}

// Matching is left to MatchRecentItems. On failure the message lists the first line of each held
// item, and when an unwanted item is found it gives that item's data instead.
Refusal CheckRecent(const Expectation& e, const std::vector<std::string>& texts, RunContext& context) {
  const RecentList& list = context.world.host().recentFiles();
  std::vector<const RecentItem*> found = MatchRecentItems(list, texts[0]);
  std::string held;
  for (const RecentItem& item : list.items()) held += (held.empty() ? "" : ", ") + Quoted(FirstLine(item.displayText));
  return Verdict(!found.empty(), e, "recent-file item " + Quoted(texts[0]),
                 found.empty() ? (held.empty() ? "the list is empty" : "the list holds " + held)
                               : "the list holds it (" + Quoted(Utf16ToUtf8(found[0]->data)) + ")");
}

Refusal CheckStore(const Expectation& e, const std::vector<std::string>& texts, RunContext& context) {
  std::optional<std::u16string> data =
      context.world.host().settings().GetString(Utf8ToUtf16(texts[0]), Utf8ToUtf16(texts[1]));
  const std::string what = "store value " + Quoted(texts[0]) + " " + Quoted(texts[1]);
  // The negated form asks only whether the value exists, whatever it holds, so it returns before
  // the third text is looked at.
  if (e.negated) return Verdict(data.has_value(), e, what, "it holds " + Quoted(data ? Utf16ToUtf8(*data) : ""));
  // A missing value and a differing one are refused separately, so an absent value is not mistaken
  // for an empty string.
  if (!data) return "expected " + what + " = " + Quoted(texts[2]) + ", but there is no such value";
  if (Utf16ToUtf8(*data) != texts[2]) {
    return "expected " + what + " = " + Quoted(texts[2]) + ", but it holds " + Quoted(Utf16ToUtf8(*data));
  }
  return {};
}

Refusal CheckStoresLine(const Expectation& e, const std::vector<std::string>& texts, RunContext& context) {
  // The stores are described once, and the same text serves both the line search and the failure
  // message, which shows it whole.
  const std::string described = DescribeStores(context.world.host().settings());
  std::istringstream lines(described);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(texts[0]) != std::string::npos) return Verdict(true, e, "stores line with " + Quoted(texts[0]), "there is: " + line);
  }
  return Verdict(false, e, "stores line with " + Quoted(texts[0]), "the stores show:\n" + described);
}

// Asks the driver what is still queued in each of four kinds. A step whose dialog never came up
// stays pending and shows here, where it would otherwise go unnoticed.
Refusal CheckScriptUsed(RunContext& context) {
  UiDriver& d = context.world.host().driver();
  std::string left;
  auto add = [&](size_t count, const char* what) {
    // Kinds with nothing left are skipped, so an empty text at the end means that all four queues
    // are empty. Two steps and one answer read "2 dialog step(s), 1 message-box answer(s)".
    if (count) left += (left.empty() ? "" : ", ") + std::to_string(count) + " " + what;
  };
  add(d.PendingDialogActions(), "dialog step(s)");
  add(d.PendingMessageBoxAnswers(), "message-box answer(s)");
  add(d.PendingMenuChoices(), "menu choice(s)");
  add(d.PendingCredentials(), "credential answer(s)");
  if (left.empty()) return {};
  return "expected every scripted action to be taken, but " + left + " are left";
}
}  // namespace

// An item matches by the first line of its display text, by the whole display text or by its data,
// compared exactly and with case. Several items can match, and they keep the list's order. The
// pointers lead to the list's own items, so use them before the list changes.
std::vector<const RecentItem*> MatchRecentItems(const RecentList& list, const std::string& text) {
  std::vector<const RecentItem*> found;
  for (const RecentItem& item : list.items()) {
    const std::string display = Utf16ToUtf8(item.displayText);
    if (FirstLine(item.displayText) == text || display == text || Utf16ToUtf8(item.data) == text) found.push_back(&item);
  }
  return found;
}

// Expands the texts first, then picks the check by kind. The checks index the texts by position,
// so each text keeps its place even when it expands to nothing.
Refusal CheckExpectation(const Expectation& e, RunContext& context) {
  std::vector<std::string> texts;
  for (const std::string& t : e.texts) {
    Refusal refusal;
    std::optional<std::string> expanded = context.Expand(t, refusal);
    // A text that cannot be expanded ends the check with its own refusal, for negated expectations
    // as well.
    if (!expanded) return refusal;
    texts.push_back(*expanded);
  }
  ReferenceHost& host = context.world.host();
  switch (e.kind) {
    case K::kStarted:
      return Verdict(context.started, e, "started module", context.started ? "it started" : "it did not start");
    case K::kPublished: {
      const bool found = host.registrations().FindPublishedHft(texts[0], static_cast<int32_t>(e.number)) != nullptr;
      return Verdict(found, e, "published table " + Quoted(texts[0]) + " version " + std::to_string(e.number),
                     found ? "it is published" : "none is published");
    }
    case K::kRegistered: {
      const RegisteredTable* table = host.registrations().FindTable(texts[0]);
      // A table can still be found after it was unregistered, so finding it is not enough: the
      // flag decides, and the message tells the two cases apart.
      const bool found = table && table->registered;
      return Verdict(found, e, "registered " + texts[0] + " event table",
                     found ? "one is registered" : table ? "it was unregistered" : "none was registered");
    }
    case K::kDocument:
    case K::kActiveDocument: return CheckDocument(e, texts, context);
    case K::kMessageBox: return CheckMessageBox(e, texts, context);
    case K::kRequest: return CheckRequest(e, texts, context);
    case K::kFile: {
      std::error_code error;
      // Passing an error code keeps a failed lookup from throwing; the file then counts as absent.
      const bool exists = std::filesystem::exists(texts[0], error);
      return Verdict(exists, e, "file " + Quoted(texts[0]), exists ? "it exists" : "there is none");
    }
    case K::kRecent: return CheckRecent(e, texts, context);
    case K::kStore: return CheckStore(e, texts, context);
    case K::kStoresLine: return CheckStoresLine(e, texts, context);
    case K::kResult:
      // No result at all is told apart from a wrong one, since a result of 0 is a real value.
      if (!context.lastResult) return "expected a call's result " + std::to_string(e.number) + ", but no call gave one";
      if (*context.lastResult != e.number) {
        return "expected a call's result " + std::to_string(e.number) + ", but it was " + std::to_string(*context.lastResult);
      }
      return {};
    case K::kScriptUsed: return CheckScriptUsed(context);
    case K::kDriveHolds: return CheckDriveHolds(e, texts, context);
    case K::kDriveFile: return CheckDriveFile(e, texts, context);
    case K::kOutput:
      // The text may be in any of the last call's outputs, but the refusal quotes only the last of
      // them.
      for (const std::string& output : context.lastOutputs) {
        if (output.find(texts[0]) != std::string::npos) return {};
      }
      return "expected a call's output holding " + Quoted(texts[0]) + ", but " +
             (context.lastOutputs.empty() ? std::string("no call handed anything back")
                                          : "it handed back " + context.lastOutputs.back());
  }
  // Reached only by a kind that has no case above; each case returns.
  return "unknown expectation";
}

}  // namespace nf::host::scenario
