/*
 * Turns a search query and a sort order into functions over DriveItem. A query is cut at each
 * "and", every clause becomes a filter, and the final filter holds only when all of them do. A
 * sort order becomes a list of comparators, tried in turn until one tells two items apart. In both
 * cases the text is parsed completely first, so a bad one gives an error and leaves the filter or
 * the items untouched.
 */
#include "emulator/files_query.h"
#include "emulator/text_util.h"

#include <algorithm>

namespace nf::emu {
namespace {

std::vector<std::string> SplitOnAnd(const std::string& q) {
  std::vector<std::string> clauses;
  // Only the search uses the lower-case copy; the clauses are cut from q at the same positions, so
  // quoted text keeps its case.
  std::string lower = LowerAscii(q);
  size_t start = 0;
  while (true) {
    size_t at = lower.find(" and ", start);
    clauses.push_back(TrimBlanks(q.substr(start, at == std::string::npos ? std::string::npos : at - start)));
    if (at == std::string::npos) break;
    start = at + 5;
  }
  return clauses;
}

// "'ID' in parents", "trashed = true|false" (or !=), and title / mimeType with =, != or contains 'text'.
bool ParseClause(const std::string& clause, ItemFilter* filter) {
  if (!clause.empty() && clause.front() == '\'') {
    size_t close = clause.find('\'', 1);
    if (close == std::string::npos) return false;
    std::string rest = LowerAscii(TrimBlanks(clause.substr(close + 1)));
    if (rest != "in parents") return false;
    std::string parent = clause.substr(1, close - 1);
    *filter = [parent](const DriveItem& item) {
      return std::find(item.parents.begin(), item.parents.end(), parent) != item.parents.end();
    };
    return true;
  }
  // The name ends at an operator as well as at a blank, so title='x' parses like title = 'x'.
  size_t nameEnd = clause.find_first_of(" =!");
  if (nameEnd == std::string::npos) return false;
  std::string name = LowerAscii(clause.substr(0, nameEnd));
  std::string rest = TrimBlanks(clause.substr(nameEnd));
  std::string op;
  for (const char* candidate : {"!=", "=", "contains"}) {
    if (LowerAscii(rest).rfind(candidate, 0) == 0) {
      op = candidate;
      break;
    }
  }
  if (op.empty()) return false;
  std::string value = TrimBlanks(rest.substr(op.size()));
  if (name == "trashed" && op != "contains" && (LowerAscii(value) == "true" || LowerAscii(value) == "false")) {
    // For trashed != false both comparisons are false and therefore equal, so wanted is true, the
    // same as for trashed = true.
    bool wanted = (LowerAscii(value) == "true") == (op == "=");
    *filter = [wanted](const DriveItem& item) { return ShownTrashed(item) == wanted; };
    return true;
  }
  if ((name != "title" && name != "mimetype") || value.size() < 2 || value.front() != '\'' || value.back() != '\'') {
    return false;
  }
  bool title = name == "title";
  value = value.substr(1, value.size() - 2);
  *filter = [title, op, value](const DriveItem& item) {
    const std::string& actual = title ? item.title : item.mimeType;
    if (op == "contains") return LowerAscii(actual).find(LowerAscii(value)) != std::string::npos;
    // For != the operator test is false, so a differing value matches. Unlike contains, these two
    // are case-sensitive.
    return (actual == value) == (op == "=");
  };
  return true;
}

// Natural order: case-insensitive, runs of digits compared by value.
bool NaturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
      size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
      // Leading zeros go, so 007 equals 7; a run of zeros only becomes empty, because npos is
      // capped to its size.
      na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
      nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
      // Without leading zeros the longer run is the larger number: file2 comes before file10.
      // Nothing is converted to an integer, so long runs cannot overflow.
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ei;
      j = ej;
      continue;
    }
    int ca = std::tolower(static_cast<unsigned char>(a[i])), cb = std::tolower(static_cast<unsigned char>(b[j]));
    if (ca != cb) return ca < cb;
    ++i;
    ++j;
  }
  // At least one string is used up here, and it comes first if the other has characters left.
  return a.size() - i < b.size() - j;
}

using Comparator = std::function<int(const DriveItem&, const DriveItem&)>;

int Compare(bool less, bool greater) { return less ? -1 : (greater ? 1 : 0); }

// Key names are matched case-sensitively. modifiedByMeDate and lastViewedByMeDate sort by
// modifiedDate too.
bool KeyComparator(const std::string& key, Comparator* out) {
  if (key == "title") {
    *out = [](const DriveItem& a, const DriveItem& b) { return Compare(LowerAscii(a.title) < LowerAscii(b.title), LowerAscii(b.title) < LowerAscii(a.title)); };
  } else if (key == "title_natural") {
    *out = [](const DriveItem& a, const DriveItem& b) { return Compare(NaturalLess(a.title, b.title), NaturalLess(b.title, a.title)); };
  } else if (key == "modifiedDate" || key == "modifiedByMeDate" || key == "lastViewedByMeDate") {
    *out = [](const DriveItem& a, const DriveItem& b) { return a.modifiedDate.compare(b.modifiedDate); };
  } else if (key == "createdDate") {
    *out = [](const DriveItem& a, const DriveItem& b) { return a.createdDate.compare(b.createdDate); };
  } else if (key == "folder") {
    // Folders first.
    *out = [](const DriveItem& a, const DriveItem& b) { return Compare(IsFolder(a.mimeType) && !IsFolder(b.mimeType), IsFolder(b.mimeType) && !IsFolder(a.mimeType)); };
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool ParseFilesQuery(const std::string& q, ItemFilter* filter, std::string* error) {
  std::vector<ItemFilter> parts;
  // A blank query adds no parts, and all_of over none is true, so every item passes.
  if (!TrimBlanks(q).empty()) {
    for (const std::string& clause : SplitOnAnd(q)) {
      ItemFilter part;
      if (!ParseClause(clause, &part)) {
        *error = "Invalid query";
        return false;
      }
      parts.push_back(std::move(part));
    }
  }
  *filter = [parts](const DriveItem& item) {
    return std::all_of(parts.begin(), parts.end(), [&](const ItemFilter& f) { return f(item); });
  };
  return true;
}

bool SortItems(std::vector<DriveItem>& items, const std::string& orderBy, std::string* error) {
  std::vector<std::pair<Comparator, bool>> keys;  // comparator, descending
  size_t start = 0;
  while (start < orderBy.size()) {
    size_t end = orderBy.find(',', start);
    if (end == std::string::npos) end = orderBy.size();
    std::string key = TrimBlanks(orderBy.substr(start, end - start));
    bool descending = false;
    // "title desc" has 10 characters: the last 5 are cut and title remains.
    if (key.size() > 5 && LowerAscii(key.substr(key.size() - 5)) == " desc") {
      descending = true;
      key = TrimBlanks(key.substr(0, key.size() - 5));
    }
    Comparator comparator;
    if (!KeyComparator(key, &comparator)) {
      *error = "Invalid field selection " + key;
      return false;
    }
    keys.emplace_back(std::move(comparator), descending);
    // A trailing comma ends the loop, while an empty key between commas is refused as unknown.
    start = end + 1;
  }
  // Stable, so items equal under all keys keep their order, as do all items when orderBy is empty.
  std::stable_sort(items.begin(), items.end(), [&](const DriveItem& a, const DriveItem& b) {
    for (const auto& [comparator, descending] : keys) {
      int c = comparator(a, b);
      if (c != 0) return descending ? c > 0 : c < 0;
    }
    return false;
  });
  return true;
}

}  // namespace nf::emu
