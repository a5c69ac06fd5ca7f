// How every Drive command runs its request: one waiting message is dispatched first, the body comes from
// the command, and the answer is read as text.
#pragma once

#include <cstdint>
#include <string>

#include "cloud/http/http_command.h"

// False when the request failed (m_failed is then set and the failure shown). With an answer given, the
// body is read into it; a body that cannot be read leaves it empty.
[[nodiscard]] bool RunRpcRequest(CHttpRPCCommand& command, int32_t requestType, const std::u16string& headers,
                                 std::u16string* answer);
