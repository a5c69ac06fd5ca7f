// Reads a scenario file: one step per line, checked whole before anything runs, so that a malformed
// scenario is refused with its line and what was expected there.
#include <charconv>
#include <limits>
#include <map>

#include "host/scenario/dialog_steps.h"
#include "host/scenario/scenario.h"
#include "host/scenario/scenario_names.h"
#include "host/scenario/scenario_tokens.h"
#include "host/scenario/table_calls.h"
#include "platform/win32/dialog.h"
#include "platform/win32/messages.h"

namespace nf::host::scenario {

namespace {

// Thrown inside the reading of one line only; ParseScenario turns it into the result.
struct LineError {
  // Holds no line number; ParseScenario adds it when it catches the error.
  std::string message;
};

// The tokens of one line, taken in order.
class Cursor {
 public:
  // Keeps a reference, so the token vector must outlive the cursor. ParseScenario holds both for
  // the length of one line.
  explicit Cursor(const std::vector<Token>& tokens) : tokens_(tokens) {}

  bool AtEnd() const { return next_ >= tokens_.size(); }
  // Null at the end of the line, so callers test the pointer before they look at the token.
  const Token* Peek() const { return AtEnd() ? nullptr : &tokens_[next_]; }
  // The next token is this keyword (not quoted): taken.
  bool Take(const char* keyword) {
    // A quoted token is never a keyword. That is how a text that equals one can still be given:
    // save "as" saves the document titled as, while save as expects a path.
    if (AtEnd() || tokens_[next_].quoted || tokens_[next_].text != keyword) return false;
    ++next_;
    return true;
  }
  // For a keyword that must follow. On a mismatch nothing has been taken, so Fail shows the token
  // that stands in its place.
  void Need(const char* keyword, const std::string& where) {
    if (!Take(keyword)) Fail(std::string("\"") + keyword + "\"", where);
  }
  // The reference points into the token vector, not into the cursor, so it stays good after later
  // tokens are taken.
  const Token& Next(const std::string& what, const std::string& where) {
    if (AtEnd()) Fail(what, where);
    return tokens_[next_++];
  }
  std::string Text(const std::string& what, const std::string& where) { return Next(what, where).text; }
  // For values that may not be quoted, such as names, addresses and methods. Text takes either
  // form.
  std::string Word(const std::string& what, const std::string& where) {
    const Token& t = Next(what, where);
    if (t.quoted) FailTaken(what, where);
    return t.text;
  }
  // Reads a whole decimal number within min and max, both included. The bounds are part of the
  // error text, and callers rely on them when they cast the result to a narrower type.
  int64_t Number(const std::string& what, const std::string& where, int64_t min, int64_t max) {
    const Token& t = Next(what, where);
    int64_t value = 0;
    const char* end = t.text.data() + t.text.size();
    auto [stop, error] = std::from_chars(t.text.data(), end, value);
    // from_chars stops at the first character it can't use, so "12x" is caught by stop != end, and
    // a number too large for 64 bits by error. A leading "+" is refused as well.
    if (t.quoted || t.text.empty() || error != std::errc() || stop != end || value < min || value > max) {
      FailTaken(what + " (" + std::to_string(min) + " to " + std::to_string(max) + ")", where);
    }
    return value;
  }
  void End(const std::string& where) {
    if (!AtEnd()) Fail("the end of the line", where);
  }
  // Reports the token at next_, the first one not taken. "menu" alone gives "menu: expected a
  // command id, a quoted command text or dismiss, found the end of the line". Since it never
  // returns, callers need no return after it.
  [[noreturn]] void Fail(const std::string& expected, const std::string& where) {
    std::string found = AtEnd() ? "the end of the line" : tokens_[next_].source;
    throw LineError{where + ": expected " + expected + ", found " + found};
  }
  // Only valid after a token was taken: next_ is unsigned and would wrap at 0.
  void Back() { --next_; }
  // The token just taken is not what was expected.
  [[noreturn]] void FailTaken(const std::string& expected, const std::string& where) {
    // Stepping back first makes Fail name the refused token instead of the one after it.
    Back();
    Fail(expected, where);
  }

 private:
  const std::vector<Token>& tokens_;
  size_t next_ = 0;
};

// The largest 16-bit value, as Win32 control and command ids are 16 bits wide.
constexpr int64_t kMaxId = 65535;
constexpr int64_t kMaxTimes = 1000000;
constexpr int64_t kMaxSize = int64_t{4} << 30;  // 4 GiB: a pattern file costs no memory, but keep it sane
// 256 MiB, far below kMaxSize.
constexpr int64_t kMaxLocalSize = int64_t{256} << 20;

// What reading the whole file keeps besides the steps.
struct Names {
  // Filled as lines are read, so a lookup sees only names from earlier lines or from earlier on
  // the same line. The flag lets "in" and "also in" refuse a name that belongs to a file.
  std::map<std::string, bool> items;  // name -> is a folder
};

// Checks each reference in the line's tokens, so that a misspelt name stops the scenario before
// anything runs. It is called before the step is read, so a line can't refer to the name it is
// itself giving with "as".
void CheckReferences(const std::vector<Token>& tokens, const Names& names) {
  for (const Token& t : tokens) {
    for (const NameReference& r : FindReferences(t.text)) {
      std::string shown = "{" + r.name + (r.field.empty() ? "" : "." + r.field) + "}";
      if (IsBuiltInName(r.name)) {
        // A built-in name is a folder path and has no id, link or title, so {work.id} is refused
        // while {work} passes.
        if (!r.field.empty()) throw LineError{shown + ": {" + r.name + "} has no fields"};
        continue;
      }
      if (!names.items.count(r.name)) {
        throw LineError{shown + " names nothing: give an item that name with \"as " + r.name +
                        "\" on an earlier line"};
      }
      // No field is fine, since {NAME} alone stands for the item's id.
      bool known = r.field.empty();
      for (const char* field : kItemFields) known = known || r.field == field;
      if (!known) throw LineError{shown + ": an item's fields are id, link and title"};
    }
  }
}

// Takes the name after "as" and records it at once with its folder flag. A name can be given only
// once in a scenario, and never one of the built-in names, because a reference could then mean two
// things.
std::string NewName(Cursor& c, const std::string& where, Names& names, bool folder) {
  std::string name = c.Word("a name after \"as\"", where);
  if (!IsItemName(name) || IsBuiltInName(name)) {
    c.FailTaken("a name of letters, digits, \"_\" and \"-\" (not work, temp or profile)", where);
  }
  if (names.items.count(name)) throw LineError{where + ": the name " + name + " is given already"};
  names.items[name] = folder;
  return name;
}

// Reads "folder TITLE ..." and "file TITLE TYPE ...". The options after that may come in any
// order. A repeated option replaces the earlier value, except that "also in" adds a further folder
// and a second "as" is refused. The loop ends only at the end of the line, so no End call is
// needed.
Action ReadItem(Cursor& c, bool folder, Names& names) {
  const std::string where = folder ? "folder" : "file";
  AddItem item;
  item.folder = folder;
  item.title = c.Text("the title", where);
  if (!folder) item.mimeType = c.Word("the type (a MIME type such as application/pdf)", where);
  while (!c.AtEnd()) {
    // Not offered to folders: "size" on a folder line falls through to the error below, whose list
    // leaves it out.
    if (!folder && c.Take("size")) {
      item.size = static_cast<uint64_t>(c.Number("a size in bytes", where, 0, kMaxSize));
    } else if (c.Take("owner")) {
      item.owner = c.Word("the owner's e-mail address", where);
    } else if (c.Take("in")) {
      item.parent = c.Word("the name of a folder", where);
      auto found = names.items.find(item.parent);
      // The parent must be a folder already named on an earlier line, so by the time this item is
      // made the step that makes its folder has come first.
      if (found == names.items.end() || !found->second) {
        c.FailTaken("the name of a folder given with \"as\" on an earlier line", where);
      }
    } else if (c.Take("also")) {
      c.Need("in", where + " also");
      item.moreParents.push_back(c.Word("the name of a folder", where));
      // Looks up the name just added; a failure here ends the parse, so the bad entry is never
      // used.
      auto found = names.items.find(item.moreParents.back());
      if (found == names.items.end() || !found->second) {
        c.FailTaken("the name of a folder given with \"as\" on an earlier line", where);
      }
    } else if (c.Take("as")) {
      if (!item.name.empty()) throw LineError{where + ": one name per item"};
      item.name = NewName(c, where, names, folder);
    } else if (c.Take("modified")) {
      item.modified = c.Word("a date such as 2024-01-15T10:30:00.000Z", where);
    } else if (c.Take("trashed")) {
      item.trashed = true;
    } else {
      c.Fail(folder ? "owner, in, also in, as, modified or trashed" : "size, owner, in, also in, as, modified or trashed",
             where);
    }
  }
  return item;
}

// Reads "fault METHOD PATH KIND ... [times N]". Each kind reads its own values, and the optional
// count is read once at the end for all of them.
Action ReadFault(Cursor& c) {
  const std::string where = "fault";
  SetFault fault;
  fault.method = c.Word("a method (GET, POST, PUT...) or *", where);
  // An empty method is how SetFault says any method.
  if (fault.method == "*") fault.method.clear();
  fault.path = c.Word("a path such as /drive/v2/files", where);
  if (fault.path.empty() || fault.path[0] != '/') c.FailTaken("a path that starts with \"/\"", where);
  if (c.Take("status")) {
    fault.kind = SetFault::Kind::kStatus;
    fault.status = static_cast<int>(c.Number("a status", where, 100, 599));
    // The reason is optional, so "times" right after the status must not be taken for it. The
    // keyword is put back for the common code below: "status 500 times 2" gives no reason and a
    // count of 2. A reason that reads times has to be quoted.
    if (c.Take("times")) {
      c.Back();
    } else if (!c.AtEnd()) {
      fault.text = c.Text("a reason", where);
    }
  } else if (c.Take("body")) {
    fault.kind = SetFault::Kind::kBody;
    fault.status = static_cast<int>(c.Number("a status", where, 100, 599));
    fault.text = c.Text("the body", where);
  } else if (c.Take("close")) {
    fault.kind = SetFault::Kind::kClose;
  } else if (c.Take("drop")) {
    fault.kind = SetFault::Kind::kDrop;
    fault.amount = static_cast<uint64_t>(c.Number("the bytes of the body sent first", where, 0, kMaxSize));
  } else if (c.Take("reset")) {
    fault.kind = SetFault::Kind::kReset;
    fault.amount = static_cast<uint64_t>(c.Number("the bytes of the body sent first", where, 0, kMaxSize));
  } else if (c.Take("stall")) {
    fault.kind = SetFault::Kind::kStall;
    // At most ten minutes, and at least one millisecond.
    fault.amount = static_cast<uint64_t>(c.Number("milliseconds", where, 1, 600000));
  } else if (c.Take("html")) {
    fault.kind = SetFault::Kind::kHtml;
    fault.status = static_cast<int>(c.Number("a status", where, 100, 599));
  } else if (c.Take("chunked-drop")) {
    fault.kind = SetFault::Kind::kChunkedDrop;
    fault.amount = static_cast<uint64_t>(c.Number("the bytes of the body sent first", where, 0, kMaxSize));
  } else {
    c.Fail("status, body, close, drop, reset, stall, html or chunked-drop", where);
  }
  // Without it the fault keeps its default of one time.
  if (c.Take("times")) fault.times = static_cast<int>(c.Number("a count", where, 1, kMaxTimes));
  c.End(where);
  return fault;
}

// Both forms need a key path and a value name. Only "set" takes data, so a third text after
// "delete" is refused by End.
Action ReadStore(Cursor& c) {
  StoreChange change;
  if (c.Take("set")) {
    change.key = c.Text("a key path", "store set");
    change.name = c.Text("a value name", "store set");
    change.data = c.Text("the data", "store set");
    c.End("store set");
  } else if (c.Take("delete")) {
    change.remove = true;
    change.key = c.Text("a key path", "store delete");
    change.name = c.Text("a value name", "store delete");
    c.End("store delete");
  } else {
    c.Fail("set or delete", "store");
  }
  return change;
}

// Reads "command line NAME NAME=VALUE ...". Each token is one switch, and a line without switches
// is accepted and gives an empty list.
Action ReadCommandLine(Cursor& c) {
  c.Need("line", "command");
  CommandLine line;
  while (!c.AtEnd()) {
    const Token& t = c.Next("a switch", "command line");
    CommandLine::Switch s;
    // bareEquals is the position in the text where name and value part: for out=a.pdf it is 3,
    // which gives "out" and "a.pdf". Without it the whole token is the name and the value stays
    // empty.
    if (t.bareEquals) {
      s.name = t.text.substr(0, *t.bareEquals);
      s.value = t.text.substr(*t.bareEquals + 1);
    } else {
      s.name = t.text;
    }
    // A name can't be empty or hold blanks or quotes, and a quoted token without a bare "=" is
    // refused too. Quotes are therefore of use only around a value.
    if (s.name.empty() || (t.quoted && !t.bareEquals) || s.name.find_first_of(" \t\"") != std::string::npos) {
      c.FailTaken("a switch NAME or NAME=VALUE", "command line");
    }
    line.switches.push_back(std::move(s));
  }
  return line;
}

// Reads "call TABLE VERSION ENTRY ARGUMENT...". The entry's signature decides how many arguments
// follow and which kinds each may have, so a call that doesn't fit is refused here and never
// reaches the module.
Action ReadCall(Cursor& c) {
  const std::string where = "call";
  TableCall call;
  call.table = c.Text("the table's name", where);
  call.version = static_cast<int32_t>(c.Number("the table's version", where, 0, std::numeric_limits<int32_t>::max()));
  call.entry = static_cast<int32_t>(c.Number("an entry number", where, 0, 1023));
  const EntrySignature* signature = FindEntrySignature(call.table, call.version, call.entry);
  // Table, version and entry must be known together: without a signature there is nothing to check
  // the arguments against.
  if (!signature) {
    throw LineError{where + ": the host knows no caller of entry " + std::to_string(call.entry) + " of \"" +
                    call.table + "\" version " + std::to_string(call.version)};
  }
  // One round for each argument the entry takes, in order; accepted lists the kinds allowed at
  // that place. Too few arguments fail inside the loop, too many at End after it.
  for (const std::vector<TableArgument::Kind>& accepted : signature->arguments) {
    // Counts from 1 for the reader: with two arguments stored already, the error speaks of
    // argument 3.
    const std::string what = "argument " + std::to_string(call.arguments.size() + 1) + " (the entry takes " +
                             DescribeSignature(*signature) + ")";
    TableArgument argument;
    if (c.Take("int")) {
      argument.kind = TableArgument::Kind::kInt;
      argument.number = static_cast<int32_t>(c.Number("a number", where, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
    } else if (c.Take("text")) {
      argument.kind = TableArgument::Kind::kText;
      argument.text = c.Text("a text", where);
    } else if (c.Take("null")) {
      argument.kind = TableArgument::Kind::kNull;
    } else if (c.Take("picker")) {
      argument.kind = TableArgument::Kind::kPicker;
    } else if (c.Take("filters")) {
      argument.kind = TableArgument::Kind::kFilters;
      argument.text = c.Text("a filter list \"label|pattern|...\"", where);
    } else {
      c.Fail(what, where);
    }
    bool fits = false;
    for (TableArgument::Kind kind : accepted) fits = fits || kind == argument.kind;
    // The argument is well formed but of the wrong kind, for example a text where the entry
    // accepts only int. Its tokens are taken already, so the error is thrown directly and not
    // through Fail, which would name the next token.
    if (!fits) throw LineError{where + ": " + what + " does not take this argument"};
    call.arguments.push_back(std::move(argument));
  }
  c.End(where + " (the entry takes " + DescribeSignature(*signature) + ")");
  return call;
}

// Reads "security DOCUMENT ..." with properties in any order. Those left out stay unset in the
// step, so the host can tell "not given" from a given 0 or an empty text. A line with no
// properties is accepted.
Action ReadSecurity(Cursor& c) {
  const std::string where = "security";
  DocumentSecurityStep step;
  step.document = c.Text("a document's path or title", where);
  const char* properties = "kind, permissions, restricted, handler, encrypt or no pdf document|file";
  while (!c.AtEnd()) {
    if (c.Take("kind")) {
      step.kind = static_cast<int32_t>(c.Number("a kind", where, 0, std::numeric_limits<int32_t>::max()));
    } else if (c.Take("permissions")) {
      // The bits go up to 4294967295, which doesn't fit a signed 32-bit number; the step therefore
      // keeps them in 64 bits.
      step.permissions = c.Number("the permission bits", where, 0, std::numeric_limits<uint32_t>::max());
    } else if (c.Take("restricted")) {
      step.restricted = true;
    } else if (c.Take("handler")) {
      step.handler = c.Text("the security handler's name", where);
    } else if (c.Take("encrypt")) {
      step.encryptFilter = c.Text("the /Encrypt dictionary's /Filter name", where);
    } else if (c.Take("no")) {
      // "no pdf document" and "no pdf file" are separate properties, and one line may give both by
      // repeating "no pdf".
      c.Need("pdf", where);
      if (c.Take("document")) {
        step.noPdfDocument = true;
      } else {
        c.Need("file", where);
        step.noPdfFile = true;
      }
    } else {
      c.Fail(properties, where);
    }
  }
  return step;
}

Action ReadAnswer(Cursor& c) {
  static const std::map<std::string, int> kButtons = {{"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT},
                                                      {"retry", IDRETRY},   {"ignore", IDIGNORE}, {"yes", IDYES},
                                                      {"no", IDNO}};
  const std::string where = "answer";
  std::string word = c.Word("ok, cancel, yes, no, abort, retry or ignore", where);
  auto found = kButtons.find(word);
  // Checked against the Win32 button ids above, so the step holds the id itself and no word has to
  // be looked up when the scenario runs.
  if (found == kButtons.end()) c.FailTaken("ok, cancel, yes, no, abort, retry or ignore", where);
  c.End(where);
  return MessageBoxAnswer{found->second};
}

// Turns a key's word into its Win32 virtual-key code. Only the listed keys can be pressed; text
// goes through "type".
unsigned ReadKey(Cursor& c, const std::string& where) {
  static const std::map<std::string, unsigned> kKeys = {
      {"enter", VK_RETURN}, {"escape", VK_ESCAPE}, {"tab", VK_TAB}, {"space", VK_SPACE}, {"delete", VK_DELETE},
      {"backspace", VK_BACK}, {"up", VK_UP},       {"down", VK_DOWN}, {"left", VK_LEFT}, {"right", VK_RIGHT}};
  const Token& t = c.Next("a key (enter, escape, tab, space, delete, backspace, up, down, left, right)", where);
  // A quoted word is treated as unknown, in line with keywords.
  auto found = t.quoted ? kKeys.end() : kKeys.find(t.text);
  if (found == kKeys.end()) {
    c.FailTaken("a key (enter, escape, tab, space, delete, backspace, up, down, left, right)", where);
  }
  return found->second;
}

// Reads "dialog ID|any ACTION ...". Each action sets the step's kind, then the control it works
// on, then any text, key or row texts. Nothing may follow the action, so each further action needs
// a line of its own.
Action ReadDialog(Cursor& c) {
  using K = DialogAction::Kind;
  DialogStep step;
  // With "any" the id keeps its default 0, which is why a written id starts at 1.
  if (!c.Take("any")) step.dialogId = static_cast<int>(c.Number("a dialog id or any", "dialog", 1, kMaxId));
  const std::string where = "dialog";
  // Control ids may be 0, unlike dialog ids, since 0 has no special meaning for the parser here.
  auto control = [&](const char* what) { step.controlId = static_cast<int>(c.Number(what, where, 0, kMaxId)); };
  auto text = [&](const char* what) { step.text = c.Text(what, where); };
  // Taken first and remembered, as both clicks share the code below. A double click is accepted on
  // a row or a tree item only; for a button or a header it ends in the error with the shorter
  // list.
  const bool doubleClick = c.Take("double-click");
  if (doubleClick || c.Take("click")) {
    if (!doubleClick && c.Take("button")) {
      step.kind = K::kClickButton;
      control("a button id");
    } else if (c.Take("row")) {
      step.kind = doubleClick ? K::kDoubleClickRow : K::kClickRow;
      control("a list id");
      text("the row's text");
    } else if (c.Take("tree")) {
      step.kind = doubleClick ? K::kDoubleClickTreeItem : K::kClickTreeItem;
      control("a tree id");
      text("the item's text");
    } else if (!doubleClick && c.Take("header")) {
      step.kind = K::kClickHeader;
      control("a list id");
      text("the column's text");
    } else {
      c.Fail(doubleClick ? "row or tree" : "button, row, tree or header", where);
    }
  } else if (c.Take("select")) {
    step.kind = K::kSelectRows;
    c.Need("rows", where);
    control("a list id");
    // Read outside the loop so that at least one row is required; the loop then takes the rest of
    // the line.
    step.texts.push_back(c.Text("a row's text", where));
    while (!c.AtEnd()) step.texts.push_back(c.Text("a row's text", where));
  } else if (c.Take("press")) {
    step.kind = K::kPressKey;
    control("a control id");
    step.key = ReadKey(c, where);
  } else if (c.Take("choose")) {
    step.kind = K::kChooseComboEntry;
    control("a combo box id");
    text("the entry's text");
  } else if (c.Take("type")) {
    step.kind = K::kTypeText;
    control("an edit id");
    text("the text to type");
  } else if (c.Take("focus")) {
    step.kind = K::kFocus;
    control("a control id");
  } else if (c.Take("right-click")) {
    step.kind = K::kRightClickListBoxItem;
    control("a list box id");
    text("the item's text");
  } else if (c.Take("close")) {
    step.kind = K::kClose;
  } else if (c.Take("snapshot")) {
    step.snapshot = true;
    // A snapshot is no user action, so the kind is set to kCustom instead of being left at the
    // default, which is a button click.
    step.kind = K::kCustom;
  } else {
    c.Fail("click, double-click, select, press, choose, type, focus, right-click, close or snapshot", where);
  }
  c.End(where);
  return step;
}

// "browse ...": a dialog step on the browse dialog, addressed by its controls.
Action ReadBrowse(Cursor& c) {
  using K = DialogAction::Kind;
  const std::string where = "browse";
  DialogStep step;
  // Fixed here, so the scenario needs no ids: "browse open NAME" makes the same step as "dialog ID
  // double-click row LIST NAME" with the browse dialog's two ids.
  step.dialogId = kBrowseDialogId;
  auto on = [&](K kind, int controlId) {
    step.kind = kind;
    step.controlId = controlId;
  };
  if (c.Take("account")) {
    on(K::kClickTreeItem, kBrowseAccountTreeId);
    step.text = c.Text("the account's text in the tree", where);
  } else if (c.Take("open")) {
    on(K::kDoubleClickRow, kBrowseFileListId);
    step.text = c.Text("the row's name", where);
  } else if (c.Take("up")) {
    on(K::kDoubleClickRow, kBrowseFileListId);
    // Going up is a double click on the list's parent row, found by its fixed text like any other
    // row.
    step.text = kBrowseParentRowText;
  } else if (c.Take("sort")) {
    on(K::kClickHeader, kBrowseFileListId);
    step.text = c.Text("a column's text (\"Name\", \"Date modified\", \"Size\")", where);
  } else if (c.Take("type")) {
    on(K::kChooseComboEntry, kBrowseFileTypeComboId);
    step.text = c.Text("a file type's text", where);
  } else if (c.Take("select")) {
    on(K::kSelectRows, kBrowseFileListId);
    // At least one name is required, as in "dialog ... select rows".
    step.texts.push_back(c.Text("a row's name", where));
    while (!c.AtEnd()) step.texts.push_back(c.Text("a row's name", where));
  } else if (c.Take("name")) {
    on(K::kTypeText, kBrowseFileNameEditId);
    step.text = c.Text("the file name to type", where);
  } else if (c.Take("confirm")) {
    on(K::kClickButton, kBrowseConfirmId);
  } else if (c.Take("cancel")) {
    on(K::kClickButton, kBrowseCancelId);
  } else if (c.Take("snapshot")) {
    step.kind = K::kCustom;
    step.snapshot = true;
  } else {
    c.Fail("account, open, up, sort, type, name, select, confirm, cancel or snapshot", where);
  }
  c.End(where);
  return step;
}

// "browser ...": the person at the browser while the sign-in waits.
Action ReadBrowser(Cursor& c) {
  const std::string where = "browser";
  BrowserStep step;
  if (c.Take("consent")) {
    step.kind = BrowserStep::Kind::kConsent;
    step.email = c.Word("the e-mail address of an account of the emulator", where);
  } else if (c.Take("deny")) {
    step.kind = BrowserStep::Kind::kDeny;
  } else if (c.Take("deliver")) {
    step.kind = BrowserStep::Kind::kDeliver;
    step.address = c.Text("a relay address", where);
  } else {
    c.Fail("consent, deny or deliver", where);
  }
  c.End(where);
  return step;
}

// Tells the three forms apart by the next token: the bare word dismiss, a quoted text, or else a
// number. An unquoted command text therefore fails as a number.
Action ReadMenu(Cursor& c) {
  MenuChoice choice;
  const char* what = "a command id, a quoted command text or dismiss";
  if (c.Take("dismiss")) {
  } else if (c.Peek() && c.Peek()->quoted) {
    choice.text = c.Text(what, "menu");
    // Empty text with id 0 is how MenuChoice says dismiss, so an empty text from the scenario
    // would quietly dismiss the menu.
    if (choice.text.empty()) throw LineError{"menu: an empty command text; use \"menu dismiss\""};
  } else {
    // Starts at 1 for the same reason: id 0 is kept for dismiss.
    choice.id = static_cast<unsigned>(c.Number(what, "menu", 1, kMaxId));
  }
  c.End("menu");
  return choice;
}

Action ReadCredentials(Cursor& c) {
  CredentialAnswer answer;
  // A user who is really called cancel has to be quoted.
  if (c.Take("cancel")) {
    answer.give = false;
  } else {
    answer.user = c.Text("a user name or cancel", "credentials");
    answer.password = c.Text("a password", "credentials");
    if (!c.AtEnd()) answer.domain = c.Text("a domain", "credentials");
  }
  c.End("credentials");
  return answer;
}

// The highest frame number a scenario may use. Numbers past the last frame make new ones when
// activated, so without a limit a slip of the pen could ask for a great many.
constexpr int64_t kMaxFrame = 64;
constexpr int64_t kMaxDisplayCount = 1000;

// Gives the section number that FilePageStep keeps: 0 for open, 1 for save-as. There is no
// default, so the word is required wherever a section is read.
int ReadSection(Cursor& c, const std::string& where) {
  if (c.Take("open")) return 0;
  if (c.Take("save-as")) return 1;
  c.Fail("open or save-as", where);
}

// "place ...": the user on a frame's File page and the account page it shows.
Action ReadPlace(Cursor& c) {
  using K = FilePageStep::Kind;
  const std::string where = "place";
  FilePageStep step;
  auto frame = [&] { step.frame = static_cast<int>(c.Number("a frame number", where, 1, kMaxFrame)); };
  // Shared by the actions on one folder of the shown page, which take the same values: a frame
  // number and the folder's title.
  auto folder = [&](K kind) {
    step.kind = kind;
    frame();
    step.text = c.Text("a folder's title", where);
  };
  if (c.Take("select")) {
    step.kind = K::kSelect;
    frame();
    // Only selecting needs a section; "place remove" gives just the frame and the key.
    step.section = ReadSection(c, where);
    step.text = c.Text("a place key", where);
  } else if (c.Take("remove")) {
    step.kind = K::kRemove;
    frame();
    step.text = c.Text("a place key", where);
  } else if (c.Take("hide")) {
    step.kind = K::kHide;
    frame();
  } else if (c.Take("browse")) {
    step.kind = K::kBrowse;
    frame();
  } else if (c.Take("open")) {
    folder(K::kOpenFolder);
  } else if (c.Take("pin")) {
    folder(K::kPin);
  } else if (c.Take("unpin")) {
    folder(K::kUnpin);
  } else if (c.Take("right-click")) {
    folder(K::kRightClick);
  } else if (c.Take("snapshot")) {
    step.kind = K::kSnapshot;
    frame();
  } else {
    c.Fail("select, remove, hide, browse, open, pin, unpin, right-click or snapshot", where);
  }
  c.End(where);
  return step;
}

// "expect places FRAME SECTION KEY..." and "expect folders FRAME TITLE...".
Action ReadFilePageExpectation(Cursor& c, bool places) {
  const std::string where = places ? "expect places" : "expect folders";
  FilePageStep step;
  step.kind = places ? FilePageStep::Kind::kExpectPlaces : FilePageStep::Kind::kExpectFolders;
  step.frame = static_cast<int>(c.Number("a frame number", where, 1, kMaxFrame));
  // Folders belong to the page shown in the frame, so they have no section.
  if (places) step.section = ReadSection(c, where);
  while (!c.AtEnd()) step.texts.push_back(c.Text(places ? "a place key" : "a folder's title", where));
  return step;
}

// "expect rows ...": checked on the browse dialog's list when the dialog next waits, so it is a dialog step.
Action ReadRowsExpectation(Cursor& c) {
  // With no names after "rows" the step expects an empty list. It becomes a DialogStep and not an
  // Expectation, so it takes its turn among the scripted dialog actions.
  DialogStep step;
  step.dialogId = kBrowseDialogId;
  step.controlId = kBrowseFileListId;
  step.kind = DialogAction::Kind::kCustom;
  step.checkRows = true;
  while (!c.AtEnd()) step.texts.push_back(c.Text("a row's name", "expect rows"));
  return step;
}

// "expect [no] drive file ...": a file on the emulator's drive of that title, and of that owner, folder, kind
// and content when they are given ("holds" is "content" exactly).
void ReadDriveFileExpectation(Cursor& c, Expectation& e, const std::string& where, const Names& names) {
  static const std::map<std::string, std::string> kKinds = {
      {"pdf", "application/pdf"},
      {"document", "application/vnd.google-apps.document"},
      {"spreadsheet", "application/vnd.google-apps.spreadsheet"},
      {"presentation", "application/vnd.google-apps.presentation"}};
  e.kind = Expectation::Kind::kDriveFile;
  // Six fixed places, so that each option has its own index whatever order the options come in; a
  // place left empty was not given.
  e.texts.assign(6, "");
  e.texts[0] = c.Text("the file's title", where + " drive file");
  while (!c.AtEnd()) {
    if (c.Take("owner")) {
      e.texts[1] = c.Word("an e-mail address", where + " drive file");
    } else if (c.Take("in")) {
      e.texts[2] = c.Word("a folder's name from an earlier \"as\"", where + " drive file");
      auto found = names.items.find(e.texts[2]);
      // The folder's name, not its id, is stored. It must belong to a folder from an earlier line,
      // as a file can't contain another.
      if (found == names.items.end() || !found->second) c.FailTaken("a folder named by an earlier \"as\"", where);
    } else if (c.Take("kind")) {
      const std::string kind = c.Word("pdf, document, spreadsheet, presentation or a MIME type", where + " drive file");
      auto known = kKinds.find(kind);
      // A word outside the short list is kept as a MIME type without further checks, so a misspelt
      // kind passes here.
      e.texts[3] = known == kKinds.end() ? kind : known->second;
    } else if (c.Take("holds")) {
      // The short form of "content" without "starts" or "of". If a line gives the content twice,
      // the later one replaces both the rule and the text.
      e.texts[4] = "is";
      e.texts[5] = c.Text("the content", where + " drive file");
    } else if (c.Take("content")) {
      // The rule is an optional keyword. Content that itself reads starts or of must be quoted, or
      // it would be taken as the rule.
      if (c.Take("starts")) {
        e.texts[4] = "starts";
      } else if (c.Take("of")) {
        e.texts[4] = "of";
      } else {
        e.texts[4] = "is";
      }
      e.texts[5] = c.Text(e.texts[4] == "of" ? "a local file's path" : "the content", where + " drive file");
    } else {
      c.Fail("owner, in, kind, holds or content", where + " drive file");
    }
  }
}

Action ReadExpectation(Cursor& c, const Names& names) {
  using K = Expectation::Kind;
  // Tried before "no", so the rows of the browse dialog can't be expected with a negation: "expect
  // no rows" ends in the error below.
  if (c.Take("rows")) return ReadRowsExpectation(c);
  Expectation e;
  // Taken once here for all kinds that follow. It also changes what some of them read: "message
  // box" may then go without a text, and "store" takes no data.
  e.negated = c.Take("no");
  const std::string where = e.negated ? "expect no" : "expect";
  auto text = [&](const char* what) { e.texts.push_back(c.Text(what, where)); };
  if (c.Take("drive")) {
    if (c.Take("file")) {
      // Reads to the end of the line, so the End below has nothing to refuse in this case.
      ReadDriveFileExpectation(c, e, where, names);
    } else {
      e.kind = K::kDriveHolds;
      text("a Drive id such as {NAME}");
      c.Need("holds", where + " drive");
      text("the file's content");
    }
  } else if (c.Take("started")) {
    e.kind = K::kStarted;
  } else if (c.Take("published")) {
    e.kind = K::kPublished;
    text("the table's name");
    e.number = c.Number("the table's version", where, 0, std::numeric_limits<int32_t>::max());
  } else if (c.Take("registered")) {
    e.kind = K::kRegistered;
    e.texts.push_back(c.Word("an event-table kind (handshake, app, filter, doc, recent-provider, place)", where));
  } else if (c.Take("document")) {
    e.kind = K::kDocument;
    text("a document's path or title");
  } else if (c.Take("active")) {
    c.Need("document", where);
    e.kind = K::kActiveDocument;
    text("a document's path or title");
  } else if (c.Take("message")) {
    c.Need("box", where);
    e.kind = K::kMessageBox;
    // Without a text, "expect no message box" means none at all. The positive form always needs a
    // text, and a missing one is reported by the call here.
    if (!e.negated || !c.AtEnd()) text("a part of the message's text");
  } else if (c.Take("request")) {
    e.kind = K::kRequest;
    e.texts.push_back(c.Word("a method or *", where));
    e.texts.push_back(c.Word("a path (prefix) such as /drive/v2/files", where));
    if (e.texts[1].empty() || e.texts[1][0] != '/') c.FailTaken("a path that starts with \"/\"", where);
  } else if (c.Take("file")) {
    e.kind = K::kFile;
    text("a path");
  } else if (c.Take("recent")) {
    e.kind = K::kRecent;
    text("an item's text");
  } else if (c.Take("store")) {
    e.kind = K::kStore;
    text("a key path");
    text("a value name");
    // The negated form asks only about the key and the value name, so data after them is refused
    // by End.
    if (!e.negated) text("the data");
  } else if (c.Take("stores")) {
    e.kind = K::kStoresLine;
    text("a part of a line of the stores");
  } else if (!e.negated && c.Take("result")) {
    e.kind = K::kResult;
    e.number = c.Number("a number", where, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  } else if (!e.negated && c.Take("output")) {
    e.kind = K::kOutput;
    text("a part of the call's output");
  } else if (!e.negated && c.Take("script")) {
    c.Need("used", where);
    e.kind = K::kScriptUsed;
  } else {
    c.Fail(std::string("started, published, registered, document, active document, message box, request, file, "
                       "recent, drive, store, stores") + (e.negated ? "" : ", result, output or script used"),
           where);
  }
  c.End(where);
  return e;
}

// Whether the step needs the module loaded and started.
bool NeedsModule(const Action& action) {
  // These act on or through the module, whatever their details are, so the kind of step alone
  // decides.
  if (std::holds_alternative<DocumentStep>(action) || std::holds_alternative<DocumentSecurityStep>(action) ||
      std::holds_alternative<RecentClick>(action) ||
      std::holds_alternative<CommandLine>(action) || std::holds_alternative<TableCall>(action)) {
    return true;
  }
  // "display count" only sets a number the host will hand out, so it may come before the start and
  // doesn't bring the start forward.
  if (const auto* page = std::get_if<FilePageStep>(&action)) return page->kind != FilePageStep::Kind::kDisplayCount;
  // Stopping needs a module that runs, while starting doesn't. In a scenario whose only such step
  // is "stop", the start is therefore put in right before it.
  if (const auto* life = std::get_if<HostLife>(&action)) return !life->start;
  // Only expectations about the module's own state bring the start forward. Others, such as
  // "expect file", can be checked before the module is loaded.
  if (const auto* e = std::get_if<Expectation>(&action)) {
    using K = Expectation::Kind;
    return e->kind == K::kStarted || e->kind == K::kPublished || e->kind == K::kRegistered ||
           e->kind == K::kDocument || e->kind == K::kActiveDocument || e->kind == K::kRecent ||
           e->kind == K::kResult;
  }
  return false;
}

// Picks the step by its first word and reads the rest of the line. Words are compared whole, so
// "browse" doesn't catch "browser", and their order here doesn't matter. Each branch returns a
// finished step or throws; names gains an entry when an item is given one.
Action ReadStep(Cursor& c, Names& names) {
  if (c.Take("user")) {
    AddUser user;
    user.email = c.Word("an e-mail address", "user");
    // Without a display name the e-mail address serves as one.
    user.displayName = c.AtEnd() ? user.email : c.Text("a display name", "user");
    c.End("user");
    return user;
  }
  if (c.Take("folder")) return ReadItem(c, true, names);
  if (c.Take("file")) return ReadItem(c, false, names);
  if (c.Take("fault")) return ReadFault(c);
  if (c.Take("account")) {
    SignIn in{c.Word("an e-mail address", "account"), std::nullopt};
    // The largest accepted value is 2147483647, the top of a signed 32-bit number of seconds.
    if (c.Take("used")) in.lastUsed = c.Number("seconds since 1970", "account", 0, std::numeric_limits<int32_t>::max());
    c.End("account");
    return in;
  }
  if (c.Take("store")) return ReadStore(c);
  if (c.Take("local")) {
    c.Need("file", "local");
    LocalFile file{c.Text("a path", "local file"), std::nullopt};
    if (c.Take("size")) file.size = static_cast<uint64_t>(c.Number("a size in bytes", "local file", 0, kMaxLocalSize));
    c.End("local file");
    return file;
  }
  if (c.Take("start")) {
    c.End("start");
    // The second value is false because the scenario wrote the line itself; a start that
    // ParseScenario puts in has true there.
    return HostLife{true, false};
  }
  if (c.Take("stop")) {
    c.End("stop");
    return HostLife{false, false};
  }
  using D = DocumentStep::Kind;
  if (c.Take("open")) {
    DocumentStep d{D::kOpen, c.Text("a path", "open"), "", ""};
    c.End("open");
    return d;
  }
  if (c.Take("save")) {
    DocumentStep d{D::kSave, "", "", ""};
    // A bare as begins the other form, "save as PATH", which acts on the active document because
    // no document can be named with it.
    if (c.Take("as")) {
      d.kind = D::kSaveAs;
      d.path = c.Text("a path", "save as");
    } else if (!c.AtEnd()) {
      d.document = c.Text("a document's path or title", "save");
    }
    c.End("save");
    return d;
  }
  if (c.Take("close")) {
    DocumentStep d{D::kClose, "", "", ""};
    if (!c.AtEnd()) d.document = c.Text("a document's path or title", "close");
    c.End("close");
    return d;
  }
  if (c.Take("activate")) {
    // "activate frame N" is a step on the File pages, while "activate TITLE" is a document step. A
    // document titled frame has to be quoted.
    if (c.Take("frame")) {
      FilePageStep f;
      f.kind = FilePageStep::Kind::kActivateFrame;
      f.frame = static_cast<int>(c.Number("a frame number", "activate frame", 1, kMaxFrame));
      c.End("activate frame");
      return f;
    }
    DocumentStep d{D::kActivate, "", c.Text("a document's path or title", "activate"), ""};
    c.End("activate");
    return d;
  }
  if (c.Take("change")) {
    DocumentStep d{D::kChange, "", "", ""};
    // Without a document before "to", the change goes to the active one: change to "abc" gives an
    // empty name and the content abc.
    if (!c.Take("to")) {
      d.document = c.Text("a document's path or title, or \"to\"", "change");
      c.Need("to", "change");
    }
    d.content = c.Text("the document's new content", "change");
    c.End("change");
    return d;
  }
  if (c.Take("fail")) {
    c.Need("next", "fail");
    c.Need("save", "fail next");
    c.End("fail next save");
    return DocumentStep{D::kFailNextSave, "", "", ""};
  }
  if (c.Take("while")) {
    c.Need("busy", "while");
    // Starts as a close and becomes an open when that word follows; any other word is then
    // reported as a missing "close".
    DocumentStep d{D::kCloseWhileBusy, "", "", ""};
    if (c.Take("open")) {
      d.kind = D::kOpenWhileBusy;
      d.path = c.Text("a path", "while busy open");
    } else {
      c.Need("close", "while busy");
      if (!c.AtEnd()) d.document = c.Text("a document's path or title", "while busy close");
    }
    c.End("while busy");
    return d;
  }
  // Reads to the end of the line itself, as do the item and command line readers, hence no End
  // here.
  if (c.Take("security")) return ReadSecurity(c);
  if (c.Take("new")) {
    c.Need("frame", "new");
    c.End("new frame");
    return DocumentStep{D::kNewFrame, "", "", ""};
  }
  if (c.Take("click")) {
    c.Need("recent", "click");
    RecentClick click{c.Text("the item's text", "click recent")};
    c.End("click recent");
    return click;
  }
  if (c.Take("command")) return ReadCommandLine(c);
  if (c.Take("call")) return ReadCall(c);
  if (c.Take("answer")) return ReadAnswer(c);
  if (c.Take("dialog")) return ReadDialog(c);
  if (c.Take("browse")) return ReadBrowse(c);
  if (c.Take("browser")) return ReadBrowser(c);
  if (c.Take("place")) return ReadPlace(c);
  if (c.Take("display")) {
    c.Need("count", "display");
    FilePageStep f;
    f.kind = FilePageStep::Kind::kDisplayCount;
    f.number = static_cast<int>(c.Number("a number of folders", "display count", 0, kMaxDisplayCount));
    c.End("display count");
    return f;
  }
  if (c.Take("menu")) return ReadMenu(c);
  if (c.Take("credentials")) return ReadCredentials(c);
  if (c.Take("forget")) {
    c.Need("requests", "forget");
    c.End("forget requests");
    return ForgetRequests{};
  }
  if (c.Take("expect")) {
    // Places and folders are looked for before the other expectations because they make File page
    // steps, which need the module and can't be negated.
    if (c.Take("places")) return ReadFilePageExpectation(c, true);
    if (c.Take("folders")) return ReadFilePageExpectation(c, false);
    return ReadExpectation(c, names);
  }
  if (c.Take("host")) {
    c.Need("conversion", "host");
    HostConversion step;
    if (c.Take("fails")) {
      step.conversion = HostOptions::Conversion::kFail;
    } else if (c.Take("declines")) {
      step.conversion = HostOptions::Conversion::kDecline;
    } else if (c.Take("works")) {
      step.conversion = HostOptions::Conversion::kConvert;
    } else {
      c.Fail("works, fails or declines", "host conversion");
    }
    c.End("host conversion");
    return step;
  }
  if (c.Take("heading")) {
    Heading heading{c.Text("the heading's text", "heading")};
    c.End("heading");
    return heading;
  }
  if (c.Take("show")) {
    ShowStep show;
    if (c.Take("stores")) {
      show.kind = ShowStep::Kind::kStores;
    } else if (!c.Take("drive")) {
      // "drive" needs no assignment, since it is the default kind; this only refuses other words.
      c.Fail("drive or stores", "show");
    }
    c.End("show");
    return show;
  }
  c.Fail("a step such as start, click recent, dialog, browse or expect (docs/scenarios.md)", "the line");
}

// Joins the tokens as they were written, with one space between them, for the transcript. It needs
// the finished action to know whether the line holds something that must be masked.
std::string ShownLine(const std::vector<Token>& tokens, const Action& action) {
  std::string out;
  // "credentials cancel" has no password, so nothing is masked there.
  const bool credentials = std::holds_alternative<CredentialAnswer>(action) &&
                           std::get<CredentialAnswer>(action).give;
  const bool delivered = std::holds_alternative<BrowserStep>(action) &&
                         std::get<BrowserStep>(action).kind == BrowserStep::Kind::kDeliver;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (i) out += ' ';
    // credentials USER PASSWORD [DOMAIN]: the password never reaches the transcript; nor does the code a
    // hand-made relay address may hold (browser deliver ADDRESS).
    out += (credentials || delivered) && i == 2 ? std::string("***") : tokens[i].source;
  }
  return out;
}

}  // namespace

// Reads all lines first and then settles when the module starts. Each line is split into tokens,
// its references are checked, it is read as a step, and it is checked against the start and stop
// lines seen so far. The first error ends the parse with its line number, and no partial scenario
// is returned. Names and the two line numbers carry over from line to line, which is why the lines
// must be read in order.
ParseResult ParseScenario(const std::string& text) {
  ParseResult result;
  Scenario scenario;
  Names names;
  int lineNumber = 0;
  // Line numbers count from 1, so 0 in these two means that no such line was seen.
  int startLine = 0;
  int stopLine = 0;
  size_t at = 0;
  // "<=" lets an empty text still count as one empty line. at is set to end + 1 each time, so
  // after the last line it passes the size and the loop ends.
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    try {
      if (line.find('\0') != std::string::npos) throw LineError{"the line holds a NUL character"};
      TokenizedLine tokenized = TokenizeLine(line);
      if (!tokenized.problem.empty()) throw LineError{tokenized.problem};
      // A line without tokens is no step, but it has been counted, so later errors still give the
      // right line.
      if (tokenized.tokens.empty()) continue;
      Cursor c(tokenized.tokens);
      // Not a step but a setting for the whole run, so it must come before the first step and is
      // not added to the list.
      if (c.Take("emulator")) {
        if (!scenario.steps.empty()) throw LineError{"emulator: comes before every step"};
        std::string mode = c.Word("demo or empty", "emulator");
        if (mode != "demo" && mode != "empty") c.FailTaken("demo or empty", "emulator");
        c.End("emulator");
        scenario.demoDrive = mode == "demo";
        continue;
      }
      // Must come before ReadStep, which may add this line's own name.
      CheckReferences(tokenized.tokens, names);
      Action action = ReadStep(c, names);
      if (const auto* life = std::get_if<HostLife>(&action)) {
        // At most one start and one stop, with no start after a stop: the module is loaded once in
        // a run. A "stop" before a later "start" is caught when that start line is read.
        if (life->start && startLine) throw LineError{"start: the host was started at line " + std::to_string(startLine)};
        if (!life->start && stopLine) throw LineError{"stop: the host was stopped at line " + std::to_string(stopLine)};
        if (life->start && stopLine) throw LineError{"start: the host was stopped at line " + std::to_string(stopLine)};
        (life->start ? startLine : stopLine) = lineNumber;
      } else if (NeedsModule(action) && !std::holds_alternative<Expectation>(action) && stopLine) {
        throw LineError{"this step needs the module, which was unloaded at line " + std::to_string(stopLine)};
      }
      // The braces fix the order from left to right: ShownLine reads the action before it is moved
      // into the step.
      scenario.steps.push_back(Step{lineNumber, ShownLine(tokenized.tokens, action), std::move(action)});
    } catch (const LineError& error) {
      result.error = ParseError{lineNumber, error.message};
      return result;
    }
  }
  // The module starts before the first step that needs it (or at the end), unless a line says when.
  if (startLine) {
    for (const Step& step : scenario.steps) {
      // Steps are in line order, so from the start line on the module is there and the rest needs
      // no check.
      if (step.line >= startLine) break;
      if (NeedsModule(step.action)) {
        result.error = ParseError{step.line, "this step needs the module, which starts only at line " +
                                                 std::to_string(startLine)};
        return result;
      }
    }
  } else {
    // With no step that needs the module, first ends at the end of the list and the start goes
    // last.
    auto first = scenario.steps.begin();
    while (first != scenario.steps.end() && !NeedsModule(first->action)) ++first;
    int line = first != scenario.steps.end() ? first->line : scenario.steps.empty() ? 1 : scenario.steps.back().line;
    scenario.steps.insert(first, Step{line, "start", HostLife{true, true}});
  }
  // The module reads its accounts when it starts.
  bool afterStart = false;
  // By now the list holds exactly one start, written or put in, so one pass covers both cases.
  // That is why this check comes last and not while the lines are read.
  for (const Step& step : scenario.steps) {
    if (const auto* life = std::get_if<HostLife>(&step.action); life && life->start) afterStart = true;
    // An account added later would never be seen by the module in this run, so the line is refused
    // instead of having no effect.
    if (afterStart && std::holds_alternative<SignIn>(step.action)) {
      result.error = ParseError{step.line, "account: comes before the module starts (before start, or before the first "
                                           "step that needs the module)"};
      return result;
    }
  }
  result.scenario = std::move(scenario);
  return result;
}

}  // namespace nf::host::scenario
