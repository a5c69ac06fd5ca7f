#include "host/progress_bars.h"

#include <cstdio>

#include "platform/base/utf.h"

namespace nf::host {

uint64_t ProgressBars::Create(HWND owner) {
  uint64_t id = next_++;
  history_.push_back(ProgressBar{});
  history_.back().owner = owner;
  live_[id] = history_.size() - 1;
  return id;
}

ProgressBar* ProgressBars::Find(uint64_t id) {
  auto it = live_.find(id);
  if (it == live_.end()) {
    ++misuses_;
    return nullptr;
  }
  return &history_[it->second];
}

bool ProgressBars::Destroy(uint64_t id) {
  auto it = live_.find(id);
  if (it == live_.end()) {
    ++misuses_;
    return false;
  }
  if (drawOnTerminal) std::fputs("\n", stderr);
  live_.erase(it);
  return true;
}

void ProgressBars::Draw(const ProgressBar& bar) const {
  if (!drawOnTerminal) return;
  constexpr int kWidth = 30;
  int64_t span = static_cast<int64_t>(bar.maximum) - bar.minimum;
  int64_t done = span > 0 ? (static_cast<int64_t>(bar.position) - bar.minimum) * kWidth / span : 0;
  if (done < 0) done = 0;
  if (done > kWidth) done = kWidth;
  std::string line = "\r[" + std::string(static_cast<size_t>(done), '#') +
                     std::string(static_cast<size_t>(kWidth - done), ' ') + "] " + Utf16ToUtf8(bar.text);
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace nf::host
