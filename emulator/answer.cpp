/*
 * Builds the emulator's answers in memory: JSON bodies, the two kinds of error body and small HTML
 * pages. The JSON errors are put together as cJSON trees, printed, and passed through JsonAnswer,
 * which leaves the content type at its JSON default; pages set their own. Nothing is sent from
 * here.
 */
#include "emulator/answer.h"
#include "emulator/text_util.h"

#include <cjson/cJSON.h>

namespace nf::emu {
namespace {

// Goes through the text once, so the ampersands it inserts are not escaped again.
std::string EscapeHtml(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

}  // namespace

Answer JsonAnswer(int status, std::string json) {
  Answer answer;
  answer.status = status;
  answer.body = std::move(json);
  return answer;
}

Answer GoogleError(int status, const std::string& reason, const std::string& message, const std::string& parameter) {
  cJSON* root = cJSON_CreateObject();
  cJSON* error = cJSON_AddObjectToObject(root, "error");
  cJSON* errors = cJSON_AddArrayToObject(error, "errors");
  cJSON* item = cJSON_CreateObject();
  // The two rate-limit reasons belong to the usageLimits domain; any other reason is reported as
  // global, whatever the status.
  bool quota = reason == "rateLimitExceeded" || reason == "userRateLimitExceeded";
  cJSON_AddStringToObject(item, "domain", quota ? "usageLimits" : "global");
  cJSON_AddStringToObject(item, "reason", reason.c_str());
  cJSON_AddStringToObject(item, "message", message.c_str());
  // A 401 points at the Authorization header even when a parameter was passed; the parameter is
  // used for other statuses only.
  if (status == 401) {
    cJSON_AddStringToObject(item, "locationType", "header");
    cJSON_AddStringToObject(item, "location", "Authorization");
  } else if (!parameter.empty()) {
    cJSON_AddStringToObject(item, "locationType", "parameter");
    cJSON_AddStringToObject(item, "location", parameter.c_str());
  }
  // The array takes ownership of item here, so the whole tree hangs from root and is released
  // through it.
  cJSON_AddItemToArray(errors, item);
  cJSON_AddNumberToObject(error, "code", status);
  cJSON_AddStringToObject(error, "message", message.c_str());
  Answer answer = JsonAnswer(status, PrintAndFree(root));
  // HTTP expects a 401 to carry a challenge, so the header goes along with the body.
  if (status == 401) {
    answer.headers.emplace_back("WWW-Authenticate", "Bearer realm=\"https://accounts.google.com/\", error=\"invalid_token\"");
  }
  return answer;
}

Answer OAuthError(int status, const std::string& error, const std::string& description) {
  cJSON* root = cJSON_CreateObject();
  cJSON_AddStringToObject(root, "error", error.c_str());
  cJSON_AddStringToObject(root, "error_description", description.c_str());
  return JsonAnswer(status, PrintAndFree(root));
}

Answer PageAnswer(int status, const std::string& title, const std::string& text) {
  Answer answer;
  answer.status = status;
  answer.contentType = "text/html; charset=utf-8";
  answer.body = "<!DOCTYPE html><html><head><title>" + EscapeHtml(title) + "</title></head><body><h1>" +
                EscapeHtml(title) + "</h1><p>" + EscapeHtml(text) + "</p></body></html>\n";
  return answer;
}

}  // namespace nf::emu
