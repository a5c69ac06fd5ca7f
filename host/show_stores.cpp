/*
 * Turns the stored settings and the recent-file list into plain text for a person to read.
 * DescribeStores walks the accounts, each account's folders and then the recent files, with small
 * helpers that split value names, format times and sum up a token's state. Both reports take their
 * source by const reference and build their text in a string stream. A null value list is treated
 * like an empty one throughout.
 */
#include "host/show_stores.h"

#include <cstring>
#include <ctime>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/base/utf.h"
#include "platform/dpapi/crypt_string.h"
#include "platform/dpapi/dpapi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/local_memory.h"

namespace nf::host {

namespace {
// A value under the sites key is named time@account and holds that account's token. The subkey
// named after the account holds time@title names with links as data, and its Pinned subkey holds
// the pinned links.
const std::u16string kSitesKey = u"Google-Docs\\Sites";
const std::u16string kRecentKey = u"Google-Docs\\RecentFile";
const std::u16string kPinnedKey = u"Google-Docs\\RecentFile\\Pinned";

std::string Utf8(const std::u16string& text) { return Utf16ToUtf8(text); }

// Decimal seconds as a UTC time; other text as it is.
std::string TimeText(const std::u16string& seconds) {
  // The twelve-digit limit keeps stoll from overflowing and the digits-only test keeps it from
  // throwing. 1700000000 gives 2023-11-14 22:13:20 UTC, while "12a" comes back unchanged.
  std::string digits = Utf8(seconds);
  if (digits.empty() || digits.size() > 12 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return digits;
  }
  std::time_t t = static_cast<std::time_t>(std::stoll(digits));
  std::tm tm{};
  char buffer[32];
  if (!gmtime_r(&t, &tm) || !std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S UTC", &tm)) return digits;
  return buffer;
}

// Splits at the first '@', so later ones stay in the second half: 1700000000@a@b gives 1700000000
// and a@b. Without an '@' both halves are the whole name.
std::pair<std::u16string, std::u16string> SplitName(const std::u16string& name) {
  size_t at = name.find(u'@');
  if (at == std::u16string::npos) return {name, name};
  return {name.substr(0, at), name.substr(at + 1)};
}

constexpr std::u16string_view kProtectedMark = u"prot1:";

// Whether a protected token opens with this user's key. The token is never shown and is wiped at once.
std::string ProtectedTokenState(const std::u16string& data) {
  // TokenState has already found the mark at the start, so substr cannot begin past the end.
  const std::u16string text = data.substr(kProtectedMark.size());
  const char* damaged = "token unreadable (damaged)";
  DWORD size = 0;
  // This call passes no buffer and just asks for the decoded size; the second one fills a buffer
  // of that size.
  if (!CryptStringToBinaryW(text.c_str(), 0, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr)) return damaged;
  std::vector<BYTE> bytes(size);
  if (!CryptStringToBinaryW(text.c_str(), 0, CRYPT_STRING_BASE64, bytes.data(), &size, nullptr, nullptr)) {
    return damaged;
  }
  DATA_BLOB in{size, bytes.data()};
  DATA_BLOB out{0, nullptr};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    // The error code is read straight after the failure, before another call can replace it.
    switch (GetLastError()) {
      case NTE_PERM:
        return "token unreadable (the data-protection key is refused: other users may read or change it)";
      case NTE_BAD_KEY_STATE:
        return "token unreadable (no usable data-protection key)";
      default:
        return "token unreadable (protected with another key, or damaged)";
    }
  }
  // The plain bytes are wiped before the buffer is freed, since freed memory keeps its contents;
  // explicit_bzero is not optimised away as a plain memset could be.
  explicit_bzero(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return "token protected";
}

std::string TokenState(const std::u16string& data) {
  if (data.empty()) return "no token";
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  if (data.rfind(kProtectedMark, 0) == 0) return ProtectedTokenState(data);
  return "token in the clear (earlier version)";
}

bool Contains(const SettingsStore::Values* values, const std::u16string& name, bool ignoreCase) {
  if (!values) return false;
  for (const auto& [n, d] : *values) {
    if (ignoreCase ? EqualsIgnoreCase(n, name) : n == name) return true;
  }
  return false;
}
}  // namespace

std::string DescribeStores(const SettingsStore& settings) {
  std::ostringstream out;
  out << "Settings file: " << settings.FilePath() << "\n";
  if (!settings.LoadProblem().empty()) out << "  at start: " << settings.LoadProblem() << "\n";
  out << "Accounts (oldest value first):\n";
  const SettingsStore::Values* sites = settings.ValuesOf(kSitesKey);
  if (!sites || sites->empty()) out << "  (none)\n";
  // The conditional yields a temporary copy of the list, which lives until the loop ends.
  for (const auto& [name, data] : sites ? *sites : SettingsStore::Values{}) {
    auto [time, account] = SplitName(name);
    out << "  " << Utf8(account) << ", last used " << TimeText(time) << ", " << TokenState(data) << "\n";
    const std::u16string subkey = kSitesKey + u"\\" + account;
    const SettingsStore::Values* folders = settings.ValuesOf(subkey);
    const SettingsStore::Values* pinned = settings.ValuesOf(subkey + u"\\Pinned");
    for (const auto& [folderName, link] : folders ? *folders : SettingsStore::Values{}) {
      auto [folderTime, title] = SplitName(folderName);
      // Folder links are matched exactly against the pinned ones, while the recent files below are
      // matched without regard to case.
      out << "    recent folder \"" << Utf8(title) << "\" " << Utf8(link) << ", used " << TimeText(folderTime)
          << (Contains(pinned, link, false) ? ", pinned" : "") << "\n";
    }
  }
  out << "Recent files (newest first):\n";
  const SettingsStore::Values* recent = settings.ValuesOf(kRecentKey);
  const SettingsStore::Values* pinned = settings.ValuesOf(kPinnedKey);
  if (!recent || recent->empty()) out << "  (none)\n";
  if (recent) {
    // Values stand in the order they were first written, so walking backwards puts the newest
    // first.
    for (auto it = recent->rbegin(); it != recent->rend(); ++it) {
      out << "  " << TimeText(it->first) << "  " << Utf8(it->second)
          << (Contains(pinned, it->second, true) ? "  [pinned]" : "") << "\n";
    }
  }
  return out.str();
}

std::string DescribeRecentList(const RecentList& list) {
  std::ostringstream out;
  out << "Host recent-file list:\n";
  if (list.categories().empty() && list.items().empty()) out << "  (no category)\n";
  for (const RecentCategory& category : list.categories()) {
    out << "  category \"" << category.name << "\" (" << Utf8(category.title) << ", " << category.extension << ")\n";
    for (const RecentItem& item : list.Items(category.name)) {
      std::string display = Utf8(item.displayText);
      // A line break inside an item would split its row in the report, so "a\nb" is shown as a|b.
      for (char& c : display) {
        if (c == '\n') c = '|';
      }
      out << "    " << display << (item.pinned ? "  [pinned]" : "") << "\n";
    }
  }
  return out.str();
}

}  // namespace nf::host
