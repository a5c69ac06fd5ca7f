// The words of one scenario line: blanks separate them, "double quotes" hold blanks (with \" \\ \n \r
// \t inside), a quoted part may stand inside a word (Name="a b"), and "#" outside quotes ends the line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nf::host::scenario {

struct Token {
  std::string text;
  std::string source;   // as written in the line
  bool quoted = false;  // some part of it was in quotes, so it is never a keyword
  // Where the first "=" outside quotes stands, if any (switch=value).
  std::optional<size_t> bareEquals;
};

struct TokenizedLine {
  std::vector<Token> tokens;
  std::string problem;  // set when the line cannot be read (an open quote, an unknown escape)
};

[[nodiscard]] TokenizedLine TokenizeLine(const std::string& line);

}  // namespace nf::host::scenario
