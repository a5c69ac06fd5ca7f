/*
 * Parses a partial-response selector into a tree of names and prunes cJSON objects by it.
 * SelectorParser descends through the text and the resource's schema side by side, building each
 * named field as a one-branch tree that Merge folds into the enclosing selection. A node marked
 * whole keeps everything below it and needs no members. Keeps asks about one path, while Apply
 * deletes in place what the tree does not name.
 */
#include "emulator/field_selector.h"

#include <cctype>

namespace nf::emu {
namespace {

const FieldSchema& OpenSchema() {
  static const FieldSchema open{{}, true};
  return open;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'; }

}  // namespace

// selection := field ("," field)*; field := name ("/" field | "(" selection ")")?; name := word | "*".
// Blanks around the parts are allowed, as clients send "items(id, title)".
class SelectorParser {
 public:
  SelectorParser(std::string_view text, std::string* error) : text_(text), error_(error) {}

  bool ParseAll(const FieldSchema& schema, FieldSelection& into) {
    if (!ParseList(schema, into)) return false;
    SkipBlanks();
    // Text left over, such as the bracket in "id)", is malformed.
    return at_ == text_.size() || Malformed();
  }

 private:
  bool ParseList(const FieldSchema& schema, FieldSelection& into) {
    do {
      if (!ParseField(schema, into)) return false;
      SkipBlanks();
    } while (Take(','));
    return true;
  }

  bool ParseField(const FieldSchema& schema, FieldSelection& into) {
    SkipBlanks();
    size_t start = at_;
    if (Take('*')) {
      into.Merge(Whole());
      return true;
    }
    while (at_ < text_.size() && IsNameChar(text_[at_])) ++at_;
    std::string name(text_.substr(start, at_ - start));
    if (name.empty()) return Malformed();
    // Below an open schema every name is accepted, at any depth, because the member is open again.
    const FieldSchema* member = &OpenSchema();
    if (!schema.open) {
      auto found = schema.members.find(name);
      if (found == schema.members.end()) return Unknown(name);
      member = found->second;
    }
    FieldSelection level;
    // The reference points into level, so the nested selection must be complete before level is
    // moved into the result.
    FieldSelection& sub = level.members_[name];
    SkipBlanks();
    if (Take('/')) {
      // A null schema marks a plain value: if title is one, title/x is refused with the name
      // title.
      if (!member) return Unknown(name);
      if (!ParseField(*member, sub)) return false;
    } else if (Take('(')) {
      if (!member) return Unknown(name);
      if (!ParseList(*member, sub)) return false;
      if (!Take(')')) return Malformed();
    } else {
      sub.whole_ = true;
    }
    into.Merge(std::move(level));
    return true;
  }

  static FieldSelection Whole() {
    FieldSelection all;
    all.whole_ = true;
    return all;
  }
  void SkipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  }
  bool Take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool Unknown(const std::string& name) {
    *error_ = "Invalid field selection " + name;
    return false;
  }
  bool Malformed() {
    *error_ = "Invalid field selection " + std::string(text_);
    return false;
  }

  std::string_view text_;
  std::string* error_;
  size_t at_ = 0;
};

std::optional<FieldSelection> FieldSelection::Parse(std::string_view text, const FieldSchema& schema,
                                                    std::string* error) {
  FieldSelection selection;
  if (!SelectorParser(text, error).ParseAll(schema, selection)) return std::nullopt;
  return selection;
}

void FieldSelection::Merge(FieldSelection other) {
  // The result is a union: items(id) and items(title) give items(id,title), while items with
  // items/id stays items in whole, whichever comes first.
  if (whole_) return;
  if (other.whole_) {
    whole_ = true;
    members_.clear();
    return;
  }
  for (auto& [name, sub] : other.members_) {
    auto found = members_.find(name);
    if (found == members_.end()) {
      members_.emplace(name, std::move(sub));
    } else {
      found->second.Merge(std::move(sub));
    }
  }
}

bool FieldSelection::Keeps(const std::vector<std::string_view>& path) const {
  const FieldSelection* at = this;
  for (std::string_view name : path) {
    if (at->whole_) return true;
    auto found = at->members_.find(name);
    if (found == at->members_.end()) return false;
    at = &found->second;
  }
  // The path ended inside a partial selection: items/id keeps items itself as well.
  return true;
}

void FieldSelection::Apply(cJSON* object) const {
  if (whole_ || !cJSON_IsObject(object)) return;
  cJSON* child = object->child;
  while (child) {
    // Taken now, since child may be deleted below.
    cJSON* next = child->next;
    auto found = members_.find(child->string ? std::string_view(child->string) : std::string_view());
    bool keep = found != members_.end();
    if (keep && !found->second.whole_) {
      // Elements are pruned but not removed, and an array stays even when its objects end up
      // empty. Plain values in it are left alone, as Apply ignores what is not an object.
      if (cJSON_IsArray(child)) {
        cJSON* element = nullptr;
        cJSON_ArrayForEach(element, child) found->second.Apply(element);
      } else if (cJSON_IsObject(child)) {
        found->second.Apply(child);
        keep = child->child != nullptr;  // nothing selected is there: the member goes, as in Google's answers
      }
    }
    if (!keep) cJSON_Delete(cJSON_DetachItemViaPointer(object, child));
    child = next;
  }
}

}  // namespace nf::emu
