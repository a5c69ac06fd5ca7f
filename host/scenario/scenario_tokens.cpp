/*
 * Splits a line into words in one pass from left to right, unescaping quoted parts into the word
 * being built. At the first problem TokenizeLine returns at once, with the words completed so far
 * still in the result.
 */
#include "host/scenario/scenario_tokens.h"

namespace nf::host::scenario {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
}  // namespace

TokenizedLine TokenizeLine(const std::string& line) {
  TokenizedLine result;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    // Tested only where a word begins, so a#b stays one word.
    if (i >= line.size() || line[i] == '#') break;
    Token token;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) {
      char c = line[i];
      if (c == '"') {
        token.quoted = true;
        ++i;
        bool closed = false;
        while (i < line.size()) {
          char q = line[i++];
          if (q == '"') {
            closed = true;
            break;
          }
          if (q != '\\') {
            token.text += q;
            continue;
          }
          if (i >= line.size()) break;
          char e = line[i++];
          switch (e) {
            case '"': token.text += '"'; break;
            case '\\': token.text += '\\'; break;
            case 'n': token.text += '\n'; break;
            case 'r': token.text += '\r'; break;
            case 't': token.text += '\t'; break;
            default:
              result.problem = std::string("unknown escape \\") + e + " in a quoted text (\\\\ is a backslash)";
              return result;
          }
        }
        if (!closed) {
          result.problem = "a quoted text is not closed";
          return result;
        }
        continue;
      }
      // The position counts in the unescaped text, not in the source: "a"=b gives 1, although the
      // sign is the fourth character written. Later signs do not move it.
      if (c == '=' && !token.bareEquals) token.bareEquals = token.text.size();
      token.text += c;
      ++i;
    }
    token.source = line.substr(start, i - start);
    result.tokens.push_back(std::move(token));
  }
  return result;
}

}  // namespace nf::host::scenario
