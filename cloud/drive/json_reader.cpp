/*
 * Carries JSON text through host strings into cJSON and brings string values back the same way. A
 * JsonAnswer owns the parsed tree and registers itself as the thread's current reader; the free
 * functions pick values out of a tree and decode text through that reader, or through temporary
 * host strings when there is none. Answers nest like a stack, so they must be destroyed in the
 * reverse order of their creation, on the thread that made them. The lookup functions accept null,
 * so a missing member can be passed straight on.
 */
#include "cloud/drive/json_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <vector>

#include "core/host/host_call.h"
#include "core/host/host_strings.h"
#include "core/lifecycle/app.h"
#include "platform/base/utf.h"
#include "platform/kernel/kernel.h"

namespace {
constexpr size_t kMaxDiagnosticChars = 200;
constexpr const char* kSecretMark = "REDACTED";

// The text from the failing position on, with the process's current tokens replaced. Tokens are looked
// for in the whole text, so one that starts before the position does not leave its tail behind.
std::string RestWithoutTokens(const std::string& text, size_t position) {
  std::vector<bool> secret(text.size(), false);
  for (const std::u16string* token : {&theApp.m_tokens.m_accessToken, &theApp.m_tokens.m_refreshToken}) {
    std::string needle = nf::Utf16ToUtf8(*token);
    if (needle.empty()) continue;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
      std::fill(secret.begin() + static_cast<std::ptrdiff_t>(at),
                secret.begin() + static_cast<std::ptrdiff_t>(at + needle.size()), true);
    }
  }
  std::string rest;
  // A run of marked bytes yields one mark, even when the position falls inside it: for "abTOKcd"
  // with the token "TOK" and position 3 the result is "REDACTEDcd".
  for (size_t i = position; i < text.size(); ++i) {
    if (!secret[i]) {
      rest += text[i];
    } else if (i == position || !secret[i - 1]) {
      rest += kSecretMark;
    }
  }
  return rest;
}

thread_local JsonAnswer* t_reading = nullptr;

// Outside any answer a value gets host strings of its own.
void CopyAlone(const char* utf8, std::u16string& destination) {
  ScopedByteString bytes;
  CallHost<HostByteStringSetChars>(bytes.get(), utf8);
  ScopedWideString wide;
  CallHost<HostByteStringUtf8ToWide>(bytes.get(), wide.address());
  const char16_t* chars = CallHost<HostWideStringGetChars>(wide.get());
  destination.assign(chars ? chars : u"");
}
}  // namespace

JsonAnswer::JsonAnswer(const std::u16string& text, bool mayHoldSecrets) : outer_(t_reading) {
  t_reading = this;
  CallHost<HostWideStringSetChars>(wide_.get(), text.c_str());
  CallHost<HostWideStringToUtf8>(wide_.get(), bytes_.get());
  const char* utf8 = CallHost<HostByteStringGetChars>(bytes_.get());
  root_ = cJSON_Parse(utf8 ? utf8 : "");
  if (root_) return;
  const char* at = cJSON_GetErrorPtr();
  std::string parsed = utf8 ? utf8 : "";
  // cJSON keeps its error pointer outside any tree, so it is used only when it lies within this
  // buffer; otherwise the position is 0. The offset counts UTF-8 bytes, not wide characters.
  size_t position = at && utf8 && at >= utf8 && at <= utf8 + parsed.size() ? static_cast<size_t>(at - utf8) : 0;
  std::u16string line = u"Error before: [";
  if (mayHoldSecrets) {
    line += u"position " + nf::Utf8ToUtf16(std::to_string(position));
  } else {
    // The cut comes after the replacement, so it cannot leave the start of a token in the line.
    std::u16string rest = nf::Utf8ToUtf16(RestWithoutTokens(parsed, position));
    if (rest.size() > kMaxDiagnosticChars) rest.resize(kMaxDiagnosticChars);
    line += rest;
  }
  line += u"]\n";
  OutputDebugStringW(line.c_str());
}

JsonAnswer::~JsonAnswer() {
  if (root_) cJSON_Delete(root_);
  t_reading = outer_;
}

// Overwrites the host strings that carried the answer in. That is harmless to the tree, since
// cJSON made its own copies of the strings while parsing.
void JsonAnswer::CopyText(const char* utf8, std::u16string& destination) {
  CallHost<HostByteStringSetChars>(bytes_.get(), utf8);
  CallHost<HostByteStringUtf8ToWide>(bytes_.get(), wide_.address());
  const char16_t* chars = CallHost<HostWideStringGetChars>(wide_.get());
  destination.assign(chars ? chars : u"");
}

const cJSON* JsonMember(const cJSON* object, const char* key) {
  if (!object || !cJSON_IsObject(object)) return nullptr;
  return cJSON_GetObjectItem(object, key);
}

void CopyJsonText(const cJSON* value, std::u16string& destination) {
  if (!value || !cJSON_IsString(value) || !value->valuestring) {
    destination.clear();
  } else if (t_reading) {
    t_reading->CopyText(value->valuestring, destination);
  } else {
    CopyAlone(value->valuestring, destination);
  }
}

std::u16string JsonText(const cJSON* value) {
  std::u16string text;
  CopyJsonText(value, text);
  return text;
}

// A key that is present with null or a number empties the destination and still returns true; an
// absent key leaves the destination as it was.
bool ReadJsonText(const cJSON* object, const char* key, std::u16string& destination) {
  const cJSON* value = JsonMember(object, key);
  if (!value) return false;
  CopyJsonText(value, destination);
  return true;
}

// The view points into the parsed tree, so it must not be used after the JsonAnswer that owns the
// tree is gone.
std::string_view JsonChars(const cJSON* value) {
  if (!value || !cJSON_IsString(value) || !value->valuestring) return {};
  return value->valuestring;
}

bool JsonFlag(const cJSON* value) {
  if (!value) return false;
  if (cJSON_IsTrue(value)) return true;
  return cJSON_IsNumber(value) && value->valuedouble != 0;
}

int64_t JsonInteger64(const cJSON* value) {
  if (!value) return 0;
  if (cJSON_IsNumber(value)) {
    double d = value->valuedouble;
    // Converting a double outside the range of int64_t is undefined, so both ends are cut at
    // 9.2e18, slightly inside the real limit of about 9.223e18.
    if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
  }
  if (!cJSON_IsString(value) || !value->valuestring) return 0;
  errno = 0;
  long long parsed = std::strtoll(value->valuestring, nullptr, 10);  // saturates on overflow
  return static_cast<int64_t>(parsed);
}
