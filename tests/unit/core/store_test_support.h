// Shared pieces of the store tests: seeding the host's settings store and watching the places store.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/stores/observer.h"
#include "core/stores/site_registry.h"
#include "host/reference_host.h"
#include "platform/base/utf.h"
#include "tests/support/settings_keys.h"

namespace nf::test {

// Records what each notification showed, and runs an optional action inside Update. Made with a subject,
// it is attached for its lifetime.
struct RecordingObserver : CObserver {
  RecordingObserver() = default;
  explicit RecordingObserver(CSubject& subject) : subject_(&subject) { subject.Attach(this); }
  ~RecordingObserver() override {
    if (subject_) subject_->Detach(this);
  }
  RecordingObserver(const RecordingObserver&) = delete;
  RecordingObserver& operator=(const RecordingObserver&) = delete;

  struct Call {
    bool removing;
    std::u16string lastChanged;
  };
  std::vector<Call> calls;
  std::function<void()> action;
  void Update(CSubject* subject) override {
    auto* registry = static_cast<CDocStoreSiteInfoRegistry*>(subject);
    calls.push_back({registry->m_removingSite, registry->m_lastChangedSite});
    if (action) action();
  }

 private:
  CSubject* subject_ = nullptr;
};

// A time in seconds as the stores write it into value names.
inline std::u16string Seconds(long long value) { return nf::Utf8ToUtf16(std::to_string(value)); }

inline std::vector<std::u16string> ValueNames(nf::host::ReferenceHost& host, const std::u16string& key) {
  std::vector<std::u16string> names;
  if (const auto* values = host.settings().ValuesOf(key)) {
    for (const auto& [name, data] : *values) names.push_back(name);
  }
  return names;
}

// The registry with "Google Drive" current and reloaded, as start-up leaves it.
inline CDocStoreSiteInfoRegistry& GoogleRegistry() {
  CDocStoreSiteInfoRegistry& registry = GetSiteRegistry();
  registry.m_serviceName = u"Google Drive";
  registry.Reload();
  return registry;
}

// Runs the attempt again until one run began and ended within one second of the clock, so what happens
// "within one second" does not hang on where a second ends. The attempt gets the second it began in and
// sets up its own state each time. False when no run managed it.
inline bool WithinOneSecond(const std::function<void(long long now)>& attempt) {
  for (int i = 0; i < 10; ++i) {
    const std::time_t start = std::time(nullptr);
    attempt(static_cast<long long>(start));
    if (std::time(nullptr) == start) return true;
  }
  return false;
}

// Refresh tokens never reach test output, so comparisons of tokens print nothing of them.
inline bool SameToken(const std::u16string& a, const std::u16string& b) { return a == b; }

}  // namespace nf::test
