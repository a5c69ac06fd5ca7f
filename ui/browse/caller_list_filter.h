// Which files the browse dialog lists in caller mode: those of the chosen caller type's pattern.
#pragma once

#include <string>
#include <vector>

struct CallerListFilter {
  bool m_everything = false;  // the pattern is "*.*"
  bool m_broad = false;       // the label holds "*.*", or several extensions under a label with ";"
  std::vector<std::u16string> m_extensions;  // without dots

  // A file listed under this display name passes the filter.
  [[nodiscard]] bool Admits(const std::u16string& displayName) const;
};

// The filter of the type with this label (its pattern in g_callerFileTypes, labels ignoring case); an
// empty label, or one the map does not hold, admits no file.
[[nodiscard]] CallerListFilter MakeCallerListFilter(const std::u16string& label);
