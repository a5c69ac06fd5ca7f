// Google's partial responses: the "fields" parameter ("items(id,title),nextLink", "owners/emailAddress",
// "labels(trashed)", "*") keeps only the members it names. Names are checked against the resource's own
// fields, as Google checks them, so a selector with a name the resource lacks is refused.
#pragma once

#include <cjson/cJSON.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nf::emu {

// The members of a resource: each name with the schema of its own members, or nullptr for a plain value
// (or an array of them). An open schema takes any name (maps, and objects the emulator does not fill in).
struct FieldSchema {
  std::map<std::string, const FieldSchema*, std::less<>> members;
  bool open = false;
};

class FieldSelection {
 public:
  // The selection, or nullopt with Google's message when the text does not parse or names an unknown field.
  [[nodiscard]] static std::optional<FieldSelection> Parse(std::string_view text, const FieldSchema& schema,
                                                           std::string* error);
  // Whether the member at this path (e.g. {"items", "md5Checksum"}) is kept, in whole or in part.
  [[nodiscard]] bool Keeps(const std::vector<std::string_view>& path) const;
  // Removes what is not selected from the object; arrays of objects are pruned element by element.
  void Apply(cJSON* object) const;

 private:
  friend class SelectorParser;
  void Merge(FieldSelection other);
  bool whole_ = false;
  std::map<std::string, FieldSelection, std::less<>> members_;
};

}  // namespace nf::emu
