/*
 * Finds {NAME} and {NAME.FIELD} in a text and replaces them. ReferenceAt alone decides what counts
 * as a reference, so FindReferences, used to check a text, and ExpandReferences, used to fill it
 * in, agree on it. A brace that doesn't fit the form stays plain text.
 */
#include "host/scenario/scenario_names.h"


namespace nf::host::scenario {

namespace {
bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-'; }

// A reference at text[at] ("{" there): its length, or 0 when the brace is plain text.
size_t ReferenceAt(const std::string& text, size_t at, NameReference& reference) {
  size_t i = at + 1;
  if (i >= text.size() || !IsNameStart(text[i])) return 0;
  size_t start = i;
  while (i < text.size() && IsNameChar(text[i])) ++i;
  reference.name = text.substr(start, i - start);
  reference.field.clear();
  if (i < text.size() && text[i] == '.') {
    size_t fieldStart = ++i;
    while (i < text.size() && IsNameChar(text[i])) ++i;
    // "{a.}" is plain text: a dot needs a field after it.
    if (i == fieldStart) return 0;
    reference.field = text.substr(fieldStart, i - fieldStart);
  }
  if (i >= text.size() || text[i] != '}') return 0;
  // The length includes both braces: "{work}" at 0 stops with i at 5 and gives 6.
  return i + 1 - at;
}
}  // namespace

std::vector<NameReference> FindReferences(const std::string& text) {
  std::vector<NameReference> found;
  for (size_t i = 0; i < text.size(); ++i) {
    NameReference reference;
    // Stepping on by one character is enough, since a reference can't hold another "{".
    if (text[i] == '{' && ReferenceAt(text, i, reference)) found.push_back(reference);
  }
  return found;
}

bool IsItemName(const std::string& word) {
  if (word.empty() || !IsNameStart(word[0])) return false;
  for (char c : word) {
    if (!IsNameChar(c)) return false;
  }
  return true;
}

bool IsBuiltInName(const std::string& word) {
  for (const char* name : kBuiltInNames) {
    if (word == name) return true;
  }
  return false;
}

std::optional<std::string> ExpandReferences(
    const std::string& text, const std::function<std::optional<std::string>(const NameReference&)>& resolve,
    std::string& problem) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    NameReference reference;
    size_t length = text[i] == '{' ? ReferenceAt(text, i, reference) : 0;
    if (!length) {
      out += text[i++];
      continue;
    }
    std::optional<std::string> value = resolve(reference);
    if (!value) {
      problem = text.substr(i, length) + " has no value";
      return std::nullopt;
    }
    // The value isn't scanned again, so braces inside it stay as they are.
    out += *value;
    i += length;
  }
  return out;
}

}  // namespace nf::host::scenario
