// A scenario as read from its file: one step per line, in order. Texts may name values that exist only
// when the scenario runs ({work}, {temp}, {profile}, and {NAME}, {NAME.id}, {NAME.link}, {NAME.title} of
// an emulator item made with "as NAME"); they are expanded when their step runs. docs/scenarios.md
// describes the grammar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/host_options.h"
#include "host/ui_driver.h"

namespace nf::host::scenario {

// ---- emulator and profile set-up
struct AddUser {
  std::string email;
  std::string displayName;
};
struct AddItem {
  bool folder = false;
  std::string title;
  std::string mimeType;
  std::optional<uint64_t> size;  // none: a small real PDF for PDF files, else empty
  std::string owner;             // empty: the emulator's first user
  std::string parent;            // a name from an earlier "as"; empty: the owner's root folder
  std::vector<std::string> moreParents;  // "also in NAME": further folders that hold it too
  std::string name;              // "as NAME"
  std::string modified;          // RFC 3339; empty: the emulator's choice
  bool trashed = false;
};
struct SetFault {
  enum class Kind { kStatus, kBody, kClose, kDrop, kReset, kStall, kHtml, kChunkedDrop };
  Kind kind = Kind::kStatus;
  std::string method;  // empty: any
  std::string path;    // a prefix of the request path
  int status = 0;
  std::string text;     // the reason of a status, the body of a body
  uint64_t amount = 0;  // bytes after which a drop, reset or chunked drop comes; milliseconds of a stall
  int times = 1;
};
// A signed-in account in the profile: its refresh token, issued by the emulator, stored as the module
// stores it.
struct SignIn {
  std::string email;
  std::optional<int64_t> lastUsed;  // "used SECONDS": the second it was last used; none: now
};
// A file on the local disk, made for the steps that follow (a real small PDF unless a size is given).
struct LocalFile {
  std::string path;
  std::optional<uint64_t> size;
};
struct StoreChange {
  bool remove = false;
  std::string key;
  std::string name;
  std::string data;
};

// ---- the host
struct HostLife {
  bool start = true;
  bool implicit = false;  // put in before the first step that needs the module
};
struct DocumentStep {
  enum class Kind { kOpen, kSave, kSaveAs, kClose, kActivate, kNewFrame, kChange, kFailNextSave, kCloseWhileBusy,
                    kOpenWhileBusy };
  Kind kind = Kind::kOpen;
  std::string path;      // open, save as, open while busy
  std::string document;  // save, save as, close, activate, change, close while busy: a path or title; empty:
                         // the active document
  std::string content;   // change: the document's new bytes
};
// What a document's security allows, given to an open document (host/document_security.h).
struct DocumentSecurityStep {
  std::string document;  // a path or title
  std::optional<int32_t> kind;
  std::optional<int64_t> permissions;
  bool restricted = false;
  std::optional<std::string> handler;
  std::optional<std::string> encryptFilter;
  bool noPdfDocument = false;
  bool noPdfFile = false;
};
struct RecentClick {
  std::string text;
};
struct CommandLine {
  struct Switch {
    std::string name;
    std::string value;
  };
  std::vector<Switch> switches;
};
struct TableArgument {
  // kFilters: a caller's filter list, written "label|pattern|label|pattern".
  enum class Kind { kInt, kText, kNull, kPicker, kFilters };
  Kind kind = Kind::kInt;
  int32_t number = 0;
  std::string text;
};
struct TableCall {
  std::string table;
  int32_t version = 0;
  int32_t entry = 0;
  std::vector<TableArgument> arguments;
};

// ---- what the user does when the next window waits
struct MessageBoxAnswer {
  int button = 0;
};
struct DialogStep {
  DialogAction::Kind kind = DialogAction::Kind::kClickButton;
  bool snapshot = false;  // a picture of the dialog into the transcript (kind unused)
  bool checkRows = false;  // the list controlId shows exactly texts, in order, when the dialog waits
  int dialogId = 0;       // 0: whichever dialog waits
  int controlId = 0;
  std::string text;
  std::vector<std::string> texts;
  unsigned key = 0;
};
struct MenuChoice {
  std::string text;  // empty with id 0: dismiss
  unsigned id = 0;
};
struct CredentialAnswer {
  bool give = true;
  std::string user;
  std::string password;
  std::string domain;
};
// The person at the browser, when the sign-in wait dialog next waits: consent as an account or deny on
// the browser's latest tab, or a hand-made relay address handed to the host as "gdlogin" ([state] in it
// stands for the waiting sign-in's state).
struct BrowserStep {
  enum class Kind { kConsent, kDeny, kDeliver };
  Kind kind = Kind::kConsent;
  std::string email;
  std::string address;
};
struct ForgetRequests {};
// What the host's conversion of the active document does from this step on.
struct HostConversion {
  HostOptions::Conversion conversion = HostOptions::Conversion::kConvert;
};

// ---- the frames' File pages and the account pages the host embeds in them
struct FilePageStep {
  enum class Kind {
    kActivateFrame,   // bring the frame forward (frames past the last are made)
    kSelect,          // select a place of a section: the host asks the plug-in for its page
    kHide,            // the File page shows no place: the page is given back
    kBrowse,          // click Browse on the shown page
    kOpenFolder,      // activate a folder of the shown page's list
    kPin,             // the pin of a folder that is not pinned
    kUnpin,           // the pin of a pinned folder
    kRightClick,      // right-click a folder (the menu's command comes from a "menu" step)
    kRemove,          // the user removes a place on the frame's File page (the place-event table's RemovePlace)
    kSnapshot,        // the File page's picture into the transcript
    kDisplayCount,    // the number of unpinned folders a list shows (HostRecentFileGetDisplayCount)
    kExpectPlaces,    // the section lists exactly these place keys, in order
    kExpectFolders,   // the shown page lists exactly these folder titles, in order (" (pinned)" after one)
  };
  Kind kind = Kind::kActivateFrame;
  int frame = 1;    // 1-based
  int section = 0;  // 0 "open", 1 "save-as"
  std::string text;
  std::vector<std::string> texts;
  int number = 0;
};

// ---- what the transcript shows a person
// A heading over the steps that follow.
struct Heading {
  std::string text;
};
// What the emulator's drive holds (titles, kinds, folders, sizes) or what the module keeps in the host's
// settings store (as --show-stores prints it, never a token), into the transcript.
struct ShowStep {
  enum class Kind { kDrive, kStores };
  Kind kind = Kind::kDrive;
};

struct Expectation {
  enum class Kind {
    kStarted,      // the module started
    kPublished,    // texts[0] table, number version
    kRegistered,   // texts[0] event-table kind
    kDocument,     // texts[0] path or title
    kActiveDocument,  // texts[0] path or title of the active document
    kMessageBox,   // texts[0] part of its text; negated without a text: none at all
    kRequest,      // texts[0] method or "*", texts[1] path prefix
    kFile,         // texts[0] path
    kRecent,       // texts[0] text of an item of the host's recent-file list
    kStore,        // texts[0] key, texts[1] name, texts[2] data (not when negated)
    kStoresLine,   // texts[0] part of a line of the stores as --show-stores prints them
    kResult,       // number: the result of the last call
    kScriptUsed,   // every scripted user action was taken
    kDriveHolds,   // texts[0] a Drive id, texts[1] the content it holds exactly
    kDriveFile,    // texts: title, owner, parent name, MIME type, content rule ("", "is", "starts", "of"), content
    kOutput,       // texts[0] part of what the last call handed back through its output arguments
  };
  Kind kind = Kind::kStarted;
  bool negated = false;
  std::vector<std::string> texts;
  int64_t number = 0;
};

using Action = std::variant<AddUser, AddItem, SetFault, SignIn, LocalFile, StoreChange, HostLife, DocumentStep, RecentClick,
                            CommandLine, TableCall, MessageBoxAnswer, DialogStep, MenuChoice, CredentialAnswer,
                            ForgetRequests, Expectation, BrowserStep, FilePageStep, HostConversion, DocumentSecurityStep,
                            Heading, ShowStep>;

struct Step {
  int line = 0;
  std::string shown;  // the step as the transcript shows it (secrets masked)
  Action action;
};

struct Scenario {
  bool demoDrive = true;
  std::vector<Step> steps;
};

struct ParseError {
  int line = 0;
  std::string message;
};

struct ParseResult {
  std::optional<Scenario> scenario;
  ParseError error;  // when there is no scenario
};

[[nodiscard]] ParseResult ParseScenario(const std::string& text);

}  // namespace nf::host::scenario
