// Entries of published function tables that a scenario may call, by the signatures their callers
// declare (sdk/extension_table.h): the host checks a call's arguments against them and calls the entry
// under its own type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/scenario/scenario.h"

namespace nf::host {
class ReferenceHost;
}

namespace nf::host::scenario {

// What each argument may be; a pointer parameter also takes null.
struct EntrySignature {
  std::vector<std::vector<TableArgument::Kind>> arguments;
  bool returnsInt = false;
};

// Null when no caller of that table's entry is known to the host.
[[nodiscard]] const EntrySignature* FindEntrySignature(const std::string& table, int32_t version, int32_t entry);
// "int, text or null, ..." for messages.
[[nodiscard]] std::string DescribeSignature(const EntrySignature& signature);

struct CallOutcome {
  std::string problem;            // set when the entry could not be called
  std::optional<int32_t> result;  // for entries with a result
  std::vector<std::string> outputs;  // what the entry handed back through its output arguments
};

// The call's texts are already expanded; its arguments fit the signature (the parser checked).
[[nodiscard]] CallOutcome CallTableEntry(ReferenceHost& host, const TableCall& call);

}  // namespace nf::host::scenario
