// What a route answers, before faults and the wire: a status, headers and a body held in memory or
// streamed from file content.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "emulator/content.h"

namespace nf::emu {

struct Answer {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string contentType = "application/json; charset=UTF-8";
  std::string body;
  std::shared_ptr<const Content> content;  // when set, streamed instead of body
};

Answer JsonAnswer(int status, std::string json);
// Drive's error body: {"error": {"errors": [{domain, reason, message}], "code", "message"}}; with a
// parameter, the error names it as its location.
Answer GoogleError(int status, const std::string& reason, const std::string& message, const std::string& parameter = "");
// The OAuth endpoints' error body: {"error", "error_description"}.
Answer OAuthError(int status, const std::string& error, const std::string& description);
Answer PageAnswer(int status, const std::string& title, const std::string& text);

}  // namespace nf::emu
