#include "core/stores/recent_file_store.h"

#include <algorithm>
#include <optional>

#include "core/host/host_call.h"
#include "core/host/host_settings.h"
#include "core/host/host_strings.h"
#include "core/host/text_helpers.h"
#include "core/host/ui_helpers.h"
#include "core/lifecycle/first_use.h"
#include "core/stores/recent_entry_text.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_info.h"
#include "platform/base/utf.h"
#include "res/string_ids.h"
#include "ui/documents/recent_item_click.h"

namespace settings = nf::settings;
using namespace SettingsKeyLayout;

namespace {
// The longest name read as seconds: a count of any era, with room in a long long for one more.
constexpr size_t kMaxSecondsDigits = 18;

// The seconds a value name stands for; none for a name that is not a plain decimal count.
std::optional<long long> ParseSeconds(const std::u16string& name) {
  if (name.empty() || name.size() > kMaxSecondsDigits) return std::nullopt;
  long long value = 0;
  for (char16_t c : name) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  return value;
}
}  // namespace

bool CRecentFileStore::IsPersonal() const { return nf::EqualsIgnoreCase(m_serviceName, kPersonalService); }

std::u16string CRecentFileStore::GetRecentKey() const {
  if (nf::EqualsIgnoreCase(m_serviceName, kGoogleService)) return kGoogleRecentKey;
  if (IsPersonal()) return kPersonalRecentKey;
  if (nf::EqualsIgnoreCase(m_serviceName, kBusinessService)) return kBusinessRecentKey;
  return {};
}

std::u16string CRecentFileStore::GetPinnedKey() const {
  if (nf::EqualsIgnoreCase(m_serviceName, kGoogleService)) return kGooglePinnedKey;
  if (IsPersonal()) return kPersonalPinnedKey;
  return {};
}

std::map<std::u16string, std::u16string>* CRecentFileStore::CurrentEntries() {
  if (nf::EqualsIgnoreCase(m_serviceName, kGoogleService)) return &m_googleEntries;
  if (IsPersonal()) return &m_personalEntries;
  return nullptr;
}

bool CRecentFileStore::Load() {
  auto* entries = CurrentEntries();
  if (entries) entries->clear();
  const std::u16string key = GetRecentKey();
  int count = settings::CountValues(key);
  int n = std::min(count, m_maxCount);
  for (int i = 0; i < n && entries; ++i) {
    auto name = settings::ValueName(key, count - 1 - i);
    if (!name) continue;
    auto data = settings::GetString(key, *name);
    if (data) (*entries)[*name] = *data;
  }
  m_pinned.clear();
  const std::u16string pinnedKey = GetPinnedKey();
  int pinnedCount = settings::CountValues(pinnedKey);
  for (int i = 0; i < pinnedCount; ++i) {
    if (auto name = settings::ValueName(pinnedKey, i)) m_pinned.push_back(*name);
  }
  return true;
}

void CRecentFileStore::RegisterHostCategory() {
  if (m_registered) return;
  std::u16string title = nf::EqualsIgnoreCase(m_serviceName, kGoogleService) ? LocalizedString(kMsgGoogleDrive)
                                                                              : m_serviceName;
  std::string category = ToHostByteForm(m_serviceName);
  if (CallHost<HostRecentFileRegisterCategory>(category.c_str(), ".pdf", 0, title.c_str(), -1) != 0) {
    m_registered = true;
  }
}

void CRecentFileStore::RebuildHostList() {
  Load();
  RegisterHostCategory();
  std::string category = ToHostByteForm(m_serviceName);
  CallHost<HostRecentFileClearCategory>(category.c_str());
  auto* entries = CurrentEntries();
  if (!entries) return;
  // The host may call back into the store while items are added; number a copy.
  std::vector<std::u16string> newestFirst;
  for (auto it = entries->rbegin(); it != entries->rend(); ++it) newestFirst.push_back(it->second);
  int number = 1;
  for (const std::u16string& entry : newestFirst) AddHostItem(entry, number++);
}

std::u16string CRecentFileStore::FreeValueName() const {
  std::u16string now;
  if (!FormatCurrentTime(now, false)) return {};
  std::optional<long long> next = ParseSeconds(now);
  if (!next) return {};
  // After every stored entry: the entry added now is the newest even when earlier adds of this second
  // took the seconds to come, or stored names lie ahead of the clock.
  const std::u16string key = GetRecentKey();
  int count = settings::CountValues(key);
  for (int i = 0; i < count; ++i) {
    auto name = settings::ValueName(key, i);
    std::optional<long long> seconds = name ? ParseSeconds(*name) : std::nullopt;
    if (seconds && *seconds >= *next) next = *seconds + 1;
  }
  std::u16string name = nf::Utf8ToUtf16(std::to_string(*next));
  // Never over another value, whatever its name.
  if (settings::GetString(key, name)) return {};
  return name;
}

bool CRecentFileStore::AddEntry(const std::u16string& text, const std::u16string& title, const std::u16string& site,
                                const std::u16string& parentId) {
  RegisterHostCategory();
  const std::u16string entry = text + u"/" + title;
  DeleteEntry(entry);
  const std::u16string name = FreeValueName();
  const std::u16string key = GetRecentKey();
  if (name.empty() || key.empty()) return false;
  bool written = settings::SetString(key, name, entry);
  if (IsPersonal()) {
    // Nothing reads these two values; the last write decides, as for the entry alone.
    static_cast<void>(settings::SetString(key + u"\\Sites", entry, site));
    written = settings::SetString(key + u"\\ParentID", entry, parentId);
  }
  if (!written) return false;
  auto* entries = CurrentEntries();
  if (entries && entries->size() >= static_cast<size_t>(m_maxCount)) EvictOldest();
  RebuildHostList();
  return true;
}

void CRecentFileStore::DeleteEntry(const std::u16string& entry) {
  auto* entries = CurrentEntries();
  if (!entries) return;
  auto it = std::find_if(entries->begin(), entries->end(), [&](const auto& e) { return e.second == entry; });
  if (it == entries->end()) return;
  const std::u16string key = GetRecentKey();
  settings::DeleteValue(key, it->first);
  if (IsPersonal()) {
    settings::DeleteValue(key + u"\\Sites", entry);
    settings::DeleteValue(key + u"\\ParentID", entry);
  }
  entries->erase(it);
}

bool CRecentFileStore::IsPinned(const std::u16string& entry) const {
  // Exactly, as SetPinned finds a pin: Drive identifiers are case-sensitive.
  return std::find(m_pinned.begin(), m_pinned.end(), entry) != m_pinned.end();
}

void CRecentFileStore::EvictOldest() {
  auto* entries = CurrentEntries();
  if (!entries) return;
  for (auto it = entries->begin(); it != entries->end(); ++it) {
    if (IsPinned(it->second)) continue;
    settings::DeleteValue(GetRecentKey(), it->first);
    entries->erase(it);
    return;
  }
}

void CRecentFileStore::SetPinned(const std::u16string& entry, int pinned) {
  const std::u16string key = GetPinnedKey();
  int count = settings::CountValues(key);
  for (int i = 0; i < count; ++i) {
    ScopedWideString name;
    if (CallHost<HostSettingsGetValueName>(key.c_str(), i, name.address()) == 0) continue;
    if (CallHost<HostWideStringCompare>(name.get(), entry.c_str()) != 0) continue;
    if (pinned != 0) return;  // already pinned
    settings::DeleteValue(key, name.Text());
    RebuildHostList();
    return;
  }
  // A pin that could not be stored is not kept: the list rebuilt from the store shows the item unpinned.
  if (pinned == 1) static_cast<void>(settings::SetString(key, entry, u""));
  RebuildHostList();
}

int32_t CRecentFileStore::RemoveEntry(const std::u16string& entry) {
  DeleteEntry(entry);
  std::string category = ToHostByteForm(m_serviceName);
  return CallHost<HostRecentFileRemoveItem>(category.c_str(), entry.c_str());
}

void CRecentFileStore::RemoveAccountEntries(const std::u16string& account) {
  m_serviceName = kGoogleService;
  if (!IsUsableAccountKey(account)) return;
  for (auto it = m_googleEntries.begin(); it != m_googleEntries.end();) {
    if (SplitRecentEntry(it->second).account != account) {
      ++it;
      continue;
    }
    settings::DeleteValue(kGoogleRecentKey, it->first);
    it = m_googleEntries.erase(it);
  }
  // Every pin of the account's files, also of those no longer listed (a removed item keeps its pin).
  std::vector<std::u16string> pins;
  int count = settings::CountValues(kGooglePinnedKey);
  for (int i = 0; i < count; ++i) {
    auto name = settings::ValueName(kGooglePinnedKey, i);
    if (name && SplitRecentEntry(*name).account == account) pins.push_back(*name);
  }
  for (const std::u16string& pin : pins) settings::DeleteValue(kGooglePinnedKey, pin);
  RebuildHostList();
  CallHost<HostRecentFileRefresh>();
}

void CRecentFileStore::AddHostItem(const std::u16string& entry, int number) {
  RecentEntryParts parts = SplitRecentEntry(entry);
  std::u16string display;
  if (CallHost<HostAppIsRibbonUi>() != 0) {
    // The link part: everything before the title, up to and including the "/" that ends the link.
    display = parts.title + u"\n" + (parts.link == parts.rest ? parts.rest : parts.link + u"/");
  } else {
    display = nf::Utf8ToUtf16(std::to_string(number)) + u" " + parts.title;
  }
  std::string category = ToHostByteForm(m_serviceName);
  CallHost<HostRecentFileAddItem>(category.c_str(), entry.c_str(), display.c_str(), parts.rest.c_str(),
                                  &OnRecentItemClicked, 1, IsPinned(entry) ? 1 : 0, 0);
}

namespace {
nf::FirstUse<CRecentFileStore> g_recentFiles(u"recent-file store");
}

CRecentFileStore& GetRecentFileStore() { return g_recentFiles.Get(); }
