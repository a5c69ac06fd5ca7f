// The host's progress bars: real state that tests read and nfhost draws on its terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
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
  // The positions set, in order: all of them up to ProgressBars::kKeptPositions, and at least that many
  // of the latest beyond, so that a long transfer does not grow the host. positionCount counts them all.
  std::vector<int32_t> positions;
  uint64_t positionCount = 0;
  // When it was last drawn, and whether it has changed since without being drawn.
  std::optional<std::chrono::steady_clock::time_point> drawnAt;
  bool drawPending = false;
};

class ProgressBars {
 public:
  using Clock = std::chrono::steady_clock;
  // A bar is redrawn at most this often; what it is told in between is recorded, and drawn next time.
  static constexpr std::chrono::milliseconds kRedrawInterval{250};
  static constexpr size_t kKeptPositions = 4096;

  uint64_t Create(HWND owner);
  ProgressBar* Find(uint64_t id);
  bool Destroy(uint64_t id);
  // What the services do with a bar: a new caption is drawn at once, a position is recorded, and an
  // update draws the bar when the last drawing is old enough.
  void SetText(ProgressBar& bar, std::u16string text);
  void SetPosition(ProgressBar& bar, int32_t position);
  void Update(ProgressBar& bar);

  size_t LiveCount() const { return live_.size(); }
  // Every bar ever made, in order (destroyed ones included).
  const std::vector<ProgressBar>& history() const { return history_; }
  int Misuses() const { return misuses_; }

  bool drawOnTerminal = false;
  FILE* terminal = stderr;
  std::function<Clock::time_point()> now = [] { return Clock::now(); };

 private:
  void Draw(ProgressBar& bar);

  std::map<uint64_t, size_t> live_;  // id to index in history
  std::vector<ProgressBar> history_;
  uint64_t next_ = 0x3000;
  int misuses_ = 0;
};

}  // namespace nf::host
