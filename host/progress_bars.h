// The host's progress bars: real state that tests read and nfhost draws on its terminal.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace nf::host {

struct ProgressBar {
  HWND owner = nullptr;
  std::u16string text;
  int32_t minimum = 0;
  int32_t maximum = 100;
  int32_t position = 0;
  int updates = 0;
  std::vector<int32_t> positions;  // every position set, in order
};

class ProgressBars {
 public:
  uint64_t Create(HWND owner);
  ProgressBar* Find(uint64_t id);
  bool Destroy(uint64_t id);
  // Draws the bar on standard error when drawing is on.
  void Draw(const ProgressBar& bar) const;

  size_t LiveCount() const { return live_.size(); }
  // Every bar ever made, in order (destroyed ones included).
  const std::vector<ProgressBar>& history() const { return history_; }
  int Misuses() const { return misuses_; }
  bool drawOnTerminal = false;

 private:
  std::map<uint64_t, size_t> live_;  // id to index in history
  std::vector<ProgressBar> history_;
  uint64_t next_ = 0x3000;
  int misuses_ = 0;
};

}  // namespace nf::host
