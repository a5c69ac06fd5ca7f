// Puts a route's answer on the wire through httplib, with the cut, chunked and paused forms of the
// faults, in large writes straight from the content's memory where it has some.
#pragma once

#include <httplib.h>

#include <optional>

#include "emulator/answer.h"
#include "emulator/faults.h"

namespace nf::emu {

// Ends the connection under httplib's feet: a FIN, or with reset an RST.
void CutConnection(const httplib::Request& request, bool reset);

void WriteAnswer(const httplib::Request& request, httplib::Response& response, Answer answer, std::optional<Fault> cut);

}  // namespace nf::emu
