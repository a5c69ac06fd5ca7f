// Which files the browse dialog lists for a caller's chosen file type (its combo label and the
// pattern the caller gave for that label).
#pragma once

#include <map>
#include <string>
#include <vector>

class CallerFileFilter {
 public:
  // The pattern is that of the first caller type whose label equals this one ignoring case.
  CallerFileFilter(const std::u16string& label, const std::map<std::u16string, std::u16string>& callerTypes);

  // Whether a file of this display name gets a row (folders always do).
  [[nodiscard]] bool Lists(const std::u16string& displayName) const;

 private:
  bool m_everything = false;  // the pattern is "*.*"
  bool m_broad = false;       // the label itself is broad ("*.*", or a list of patterns)
  std::vector<std::u16string> m_extensions;
};
