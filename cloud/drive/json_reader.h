// Reading the JSON answers of Google's endpoints: the text goes to the parser as UTF-8 through the host,
// keys are looked up ignoring ASCII case, and string values come back through the host as wide text.
#pragma once

#include <cJSON.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/host/host_strings.h"

class JsonAnswer {
 public:
  // Parses the answer; a failure writes "Error before: [...]" to the debugger output, with at most
  // 200 characters of the text and the process's current tokens replaced, or only the position when
  // the text may hold a secret.
  JsonAnswer(const std::u16string& text, bool mayHoldSecrets);
  ~JsonAnswer();
  JsonAnswer(const JsonAnswer&) = delete;
  JsonAnswer& operator=(const JsonAnswer&) = delete;

  bool ok() const { return root_ != nullptr; }
  const cJSON* root() const { return root_; }

  // UTF-8 text decoded through the answer's host strings into the destination.
  void CopyText(const char* utf8, std::u16string& destination);

 private:
  // The answer's two host strings carry the text in, then every string value out, and go with the
  // answer. Values are read through the innermost answer alive on the thread.
  ScopedWideString wide_;
  ScopedByteString bytes_;
  cJSON* root_ = nullptr;
  JsonAnswer* outer_ = nullptr;
};

// The member of an object, the first whose key matches ignoring case; null when absent.
const cJSON* JsonMember(const cJSON* object, const char* key);
// A string value as wide text; empty for a value that is not a string.
std::u16string JsonText(const cJSON* value);
// Copies a string member into the destination when the key is present; true when it was.
bool ReadJsonText(const cJSON* object, const char* key, std::u16string& destination);
// Copies a string value into the destination (emptied for a value that is not a string).
void CopyJsonText(const cJSON* value, std::u16string& destination);
// A string value's UTF-8 as the parser holds it, to be compared in place; empty for a value that is not
// a string.
std::string_view JsonChars(const cJSON* value);
// JSON true or a non-zero number.
bool JsonFlag(const cJSON* value);
// A decimal text or a number as a 64-bit integer, saturating; 0 without digits.
int64_t JsonInteger64(const cJSON* value);
