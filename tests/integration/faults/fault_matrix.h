// The fault matrix: each road a person takes, as a scenario, against each fault the emulator can put on
// the road's route. A road's script names where the fault goes with a line "@FAULT@"; its last lines are
// what the road achieves when nothing goes wrong.
#pragma once

#include <string>
#include <vector>

namespace nf::test::faults {

enum class RoadKind { kOpen, kSave };

struct Road {
  std::string name;
  RoadKind kind;
  std::string method;  // of the faulted route; empty: any
  std::string route;   // a path prefix, may name {NAME} items of the script
  std::string script;
  std::vector<std::string> localFiles;  // the user's documents, which must outlive any fault
  std::vector<std::string> accounts;    // accounts the stores must still hold
};

struct Fault {
  std::string name;
  std::string words;  // what follows METHOD PATH on a scenario's fault line
  bool stall = false;
};

const std::vector<Road>& Roads();
const std::vector<Fault>& Faults();

// Requests a road may make on its faulted route before it gives up: a 403 is made once more on new
// handles, a resend asked for is made at most three times, and a road makes a few commands on a route.
inline constexpr size_t kMaxRouteRequests = 8;

// Cases that do not yet end as they should, each with its reason; the matrix shows them as known.
struct KnownFailure {
  std::string road;
  std::string fault;
  std::string reason;
};
const std::vector<KnownFailure>& KnownFailures();

}  // namespace nf::test::faults
