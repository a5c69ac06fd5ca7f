// Recent-entry texts: any text splits into parts that join back into it, and an entry made of an
// account, a Drive item's link and any title splits back into those three.
#include <cstdint>
#include <string>

#include "core/stores/recent_entry_text.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

using nf::fuzz::Printable;

constexpr std::u16string_view kDriveFiles = u"https://www.googleapis.com/drive/v2/files/";

// The entry the parts stand for: account, blank, rest; the rest is the link, or the link, "/" and the title.
std::u16string Join(const RecentEntryParts& parts, bool hadBlank) {
  std::u16string rest = parts.link == parts.rest ? parts.link : parts.link + u"/" + parts.title;
  return hadBlank ? parts.account + u" " + rest : rest;
}

void CheckSplit(const std::u16string& entry) {
  const RecentEntryParts parts = SplitRecentEntry(entry);
  const bool hadBlank = entry.find(u' ') != std::u16string::npos;
  const std::string what = "entry " + Printable(entry);
  NF_FUZZ_CHECK(parts.account.find(u' ') == std::u16string::npos, "the account holds a blank: " + what);
  NF_FUZZ_CHECK(hadBlank || (parts.account.empty() && parts.rest == entry), "no blank, yet an account: " + what);
  NF_FUZZ_CHECK(parts.link != parts.rest || parts.title.empty(), "a title beside a link that is the whole rest: " + what);
  NF_FUZZ_CHECK(parts.rest.find(u'/') != std::u16string::npos || parts.link == parts.rest,
                "no slash, yet a title: " + what);
  NF_FUZZ_CHECK(Join(parts, hadBlank) == entry, "the parts do not join back into the entry: " + what);
  NF_FUZZ_CHECK(GetEntryTitle(parts.rest) == parts.title, "the title of the rest differs: " + what);

  // Splitting what the parts join into gives the same parts.
  const RecentEntryParts again = SplitRecentEntry(Join(parts, hadBlank));
  NF_FUZZ_CHECK(again.account == parts.account && again.rest == parts.rest && again.link == parts.link &&
                    again.title == parts.title,
                "a second split differs: " + what);
}

// Account, item identifier and title from the input: the account up to the first blank or line break,
// the identifier up to the next "/" or line break, the title all that follows (it may hold "/" and blanks).
void CheckMadeEntry(const std::u16string& input) {
  size_t accountEnd = input.find_first_of(u" \n");
  std::u16string account = input.substr(0, accountEnd);
  std::u16string rest = accountEnd == std::u16string::npos ? u"" : input.substr(accountEnd + 1);
  size_t idEnd = rest.find_first_of(u"/\n");
  std::u16string id = rest.substr(0, idEnd);
  std::u16string title = idEnd == std::u16string::npos ? u"" : rest.substr(idEnd + 1);

  const std::u16string link = std::u16string(kDriveFiles) + id;
  const std::u16string entry = account + u" " + link + u"/" + title;
  const RecentEntryParts parts = SplitRecentEntry(entry);
  const std::string what = "entry " + Printable(entry);
  NF_FUZZ_CHECK(parts.account == account, "the account is not split back: " + what);
  NF_FUZZ_CHECK(parts.link == link, "the link is not split back: " + what);
  NF_FUZZ_CHECK(parts.title == title, "the title is not split back: " + what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string input = nf::fuzz::WideText(data, size);
  CheckSplit(input);
  CheckMadeEntry(input);
  return 0;
}
