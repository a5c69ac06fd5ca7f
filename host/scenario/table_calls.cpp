/*
 * Calls an entry of a published function table with values taken from a scenario, using a fixed
 * list of entries whose C++ types are known at compile time. Each listed type yields two plain
 * functions: one tells which argument kinds it accepts, the other builds typed arguments and calls
 * the raw pointer. FindEntrySignature answers from the list alone, so it works before a table is
 * published, while CallTableEntry also needs the table, a loaded module and a filled slot. The
 * values made for a call are held in one object that outlasts the call.
 */
#include "host/scenario/table_calls.h"

#include <array>
#include <deque>
#include <tuple>
#include <type_traits>
#include <utility>

#include "host/caller_filter_list.h"
#include "host/reference_host.h"
#include "platform/base/utf.h"
#include "sdk/extension_table.h"

namespace nf::host::scenario {

namespace {
using Kind = TableArgument::Kind;

// The values of one call, kept alive until it returns.
struct CallValues {
  explicit CallValues(ReferenceHost& h) : host(h) {}
  ReferenceHost& host;
  const std::vector<TableArgument>* arguments = nullptr;
  // A deque keeps its elements in place when it grows at the end. The pointers already taken with
  // c_str() for earlier arguments therefore stay valid while later texts are added; a vector could
  // move short strings together with their characters.
  std::deque<std::u16string> texts;
  ExtensionTable::PickerOutput picker{nullptr, nullptr};
  bool pickerUsed = false;
};

// Has no general definition, so listing an entry with a parameter type that has no specialization
// below fails to compile.
template <class T>
struct Parameter;
template <>
struct Parameter<int32_t> {
  static std::vector<Kind> Kinds() { return {Kind::kInt}; }
  static int32_t Value(CallValues&, const TableArgument& a) { return a.number; }
};
template <>
struct Parameter<const char16_t*> {
  static std::vector<Kind> Kinds() { return {Kind::kText, Kind::kFilters, Kind::kNull}; }
  static const char16_t* Value(CallValues& values, const TableArgument& a) {
    if (a.kind == Kind::kNull) return nullptr;
    // A filter list holds zeros: each label and pattern ends with one, the list with an empty label.
    values.texts.push_back(a.kind == Kind::kFilters ? CallerFilterListFromText(Utf8ToUtf16(a.text))
                                                    : Utf8ToUtf16(a.text));
    return values.texts.back().c_str();
  }
};
template <>
struct Parameter<void*> {
  // A scenario can pass nothing but null for an untyped pointer, so the argument's content is not
  // looked at.
  static std::vector<Kind> Kinds() { return {Kind::kNull}; }
  static void* Value(CallValues&, const TableArgument&) { return nullptr; }
};
template <>
struct Parameter<ExtensionTable::PickerOutput*> {
  static std::vector<Kind> Kinds() { return {Kind::kPicker, Kind::kNull}; }
  // Makes fresh string handles for the entry to fill and sets pickerUsed, which tells
  // CallTableEntry to read and destroy them afterwards. There is one structure per call, so a
  // signature may have at most one parameter of this type: a second would overwrite the first
  // one's handles.
  static ExtensionTable::PickerOutput* Value(CallValues& values, const TableArgument& a) {
    if (a.kind == Kind::kNull) return nullptr;
    values.picker.paths = values.host.strings().NewWide();
    values.picker.account = values.host.strings().NewWide();
    values.pickerUsed = true;
    return &values.picker;
  }
};

template <class Signature>
struct Entry;
template <class R, class... Args>
struct Entry<R (*)(Args...)> {
  // For an entry int32_t (*)(int32_t, const char16_t*) this gives the lists {kInt} and {kText,
  // kFilters, kNull}, with returnsInt true.
  static EntrySignature Signature() { return EntrySignature{{Parameter<Args>::Kinds()...}, !std::is_void_v<R>}; }

  static std::optional<int32_t> Call(HostProc proc, CallValues& values) {
    return CallWith(proc, values, std::index_sequence_for<Args...>{});
  }

  template <size_t... I>
  static std::optional<int32_t> CallWith(HostProc proc, CallValues& values, std::index_sequence<I...>) {
    const std::vector<TableArgument>& a = *values.arguments;
    // Arguments are made in order, before the call.
    std::tuple<Args...> made{Parameter<Args>::Value(values, a[I])...};
    // The table holds untyped pointers. The call is only valid if the listed type is the type the
    // function was really defined with, as the compiler cannot check this cast.
    auto entry = reinterpret_cast<R (*)(Args...)>(proc);
    if constexpr (std::is_void_v<R>) {
      std::apply(entry, made);
      return std::nullopt;
    } else {
      return static_cast<int32_t>(std::apply(entry, made));
    }
  }
};

// The two function pointers hide the entry's C++ type, so entries of different types fit in one
// array.
struct KnownEntry {
  const char* table;
  int32_t version;
  int32_t entry;
  EntrySignature (*signature)();
  std::optional<int32_t> (*call)(HostProc, CallValues&);
};

template <class Signature>
constexpr KnownEntry Known(int32_t entry) {
  return KnownEntry{ExtensionTable::kName, ExtensionTable::kVersion, entry, &Entry<Signature>::Signature,
                    &Entry<Signature>::Call};
}

// The size is part of the type, so adding a row means raising it too. The order of rows does not
// matter, as the search goes by table, version and entry.
const std::array<KnownEntry, 5> kKnownEntries = {
    Known<ExtensionTable::SignInAndOpen>(ExtensionTable::SignInAndOpenEntry),
    Known<ExtensionTable::SignInAndSave>(ExtensionTable::SignInAndSaveEntry),
    Known<ExtensionTable::PickFiles>(ExtensionTable::PickFilesEntry),
    Known<ExtensionTable::SaveFile>(ExtensionTable::SaveFileEntry),
    Known<ExtensionTable::FinishHandedOutFile>(ExtensionTable::FinishHandedOutFileEntry),
};

const KnownEntry* FindKnown(const std::string& table, int32_t version, int32_t entry) {
  for (const KnownEntry& k : kKnownEntries) {
    if (table == k.table && version == k.version && entry == k.entry) return &k;
  }
  return nullptr;
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kInt: return "int";
    case Kind::kText: return "text";
    case Kind::kNull: return "null";
    case Kind::kPicker: return "picker";
    case Kind::kFilters: return "filters";
  }
  return "?";
}

std::string HandleText(ReferenceHost& host, HostWideString handle) {
  HostWideStringRec* rec = host.strings().Wide(handle);
  return rec ? Utf16ToUtf8(rec->text) : std::string("(released)");
}
}  // namespace

// Signatures are produced by value, so they are built once, on first use, and kept in a static
// that never changes afterwards; the returned pointers stay valid between calls. For an unlisted
// entry FindKnown gives null, which equals no stored key, and the result is null.
const EntrySignature* FindEntrySignature(const std::string& table, int32_t version, int32_t entry) {
  static std::vector<std::pair<const KnownEntry*, EntrySignature>> signatures = [] {
    std::vector<std::pair<const KnownEntry*, EntrySignature>> all;
    for (const KnownEntry& k : kKnownEntries) all.emplace_back(&k, k.signature());
    return all;
  }();
  const KnownEntry* known = FindKnown(table, version, entry);
  for (const auto& [k, signature] : signatures) {
    if (k == known) return &signature;
  }
  return nullptr;
}

// An int parameter followed by a text parameter reads "int, text or null": commas part the
// parameters, "or" parts the choices for one.
std::string DescribeSignature(const EntrySignature& signature) {
  if (signature.arguments.empty()) return "no arguments";
  std::string out;
  for (const std::vector<Kind>& choices : signature.arguments) {
    if (!out.empty()) out += ", ";
    // A filter list is a form of text and is not named apart.
    bool firstChoice = true;
    for (Kind choice : choices) {
      if (choice == Kind::kFilters) continue;
      out += (firstChoice ? "" : " or ") + std::string(KindName(choice));
      firstChoice = false;
    }
  }
  return out;
}

CallOutcome CallTableEntry(ReferenceHost& host, const TableCall& call) {
  CallOutcome outcome;
  const KnownEntry* known = FindKnown(call.table, call.version, call.entry);
  HostHft table = host.registrations().FindPublishedHft(call.table, call.version);
  HostHftRec* record = table ? host.registrations().Hft(table) : nullptr;
  if (!known) {
    outcome.problem = "the host knows no caller of this entry";
    return outcome;
  }
  if (!record) {
    outcome.problem = "no table \"" + call.table + "\" version " + std::to_string(call.version) + " is published";
    return outcome;
  }
  // The record holds raw addresses, which must not be called once the module is gone, even if its
  // table can still be found.
  if (host.UnloadCallbackDone() || !host.Loaded()) {
    outcome.problem = "the module is unloaded";
    return outcome;
  }
  // A slot inside the range can still be null. With two entries, 0 and 1 are in range and 2 is
  // refused before the vector is indexed.
  if (call.entry < 0 || static_cast<size_t>(call.entry) >= record->entries.size() || !record->entries[call.entry]) {
    outcome.problem = "the table has no entry " + std::to_string(call.entry);
    return outcome;
  }
  // Guards the unchecked indexing in CallWith. Only the number is compared here; the kinds rest on
  // the parser.
  if (call.arguments.size() != known->signature().arguments.size()) {
    outcome.problem = "the entry takes " + DescribeSignature(known->signature());
    return outcome;
  }
  CallValues values(host);
  values.arguments = &call.arguments;
  outcome.result = known->call(record->entries[call.entry], values);
  // The handles are taken from the structure after the call, so if the entry put others there,
  // those are shown and destroyed. The text must be read before the handles go.
  if (values.pickerUsed) {
    outcome.outputs.push_back("picker paths \"" + HandleText(host, values.picker.paths) + "\", account \"" +
                              HandleText(host, values.picker.account) + "\"");
    host.strings().DestroyWide(values.picker.paths);
    host.strings().DestroyWide(values.picker.account);
  }
  return outcome;
}

}  // namespace nf::host::scenario
