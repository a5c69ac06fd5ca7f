/*
 * Looks through a logged request's header names and stops at the first that matches; a request
 * with no headers gives false.
 */
#include "tests/support/emulator/request_log.h"

#include <algorithm>

#include "platform/base/utf.h"

namespace nf::test {

bool HasHeader(const nf::emu::LoggedRequest& request, const std::string& name) {
  return std::any_of(request.headerNames.begin(), request.headerNames.end(),
                     [&](const std::string& header) { return nf::EqualsIgnoreCase(header, name); });
}

}  // namespace nf::test
