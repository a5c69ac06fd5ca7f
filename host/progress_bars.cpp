/*
 * Keeps a record of each bar made and draws bars as one text line on a terminal. Live ids lead to
 * indexes in the history; destroying a bar drops its id but leaves the record. Text changes draw
 * at once, positions are only recorded, and updates draw no more often than the redraw interval.
 */
#include "host/progress_bars.h"

#include "platform/base/utf.h"

namespace nf::host {

uint64_t ProgressBars::Create(HWND owner) {
  uint64_t id = next_++;
  history_.push_back(ProgressBar{});
  history_.back().owner = owner;
  // An index is kept because growing the vector can move the bars; for the same reason a pointer
  // from Find may not outlive the next Create.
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
  if (drawOnTerminal) {
    // The terminal keeps the bar as it ended.
    ProgressBar& bar = history_[it->second];
    if (bar.drawPending) Draw(bar);
    std::fputs("\n", terminal);
    std::fflush(terminal);
  }
  live_.erase(it);
  return true;
}

void ProgressBars::SetText(ProgressBar& bar, std::u16string text) {
  bar.text = std::move(text);
  Draw(bar);
}

void ProgressBars::SetPosition(ProgressBar& bar, int32_t position) {
  bar.position = position;
  ++bar.positionCount;
  // Dropping the older half now and then keeps the cost of each position constant.
  if (bar.positions.size() == 2 * kKeptPositions) {
    // At 8192 entries the oldest 4096 go, so the latest 4096 remain.
    bar.positions.erase(bar.positions.begin(), bar.positions.begin() + kKeptPositions);
  }
  bar.positions.push_back(position);
}

void ProgressBars::Update(ProgressBar& bar) {
  ++bar.updates;
  if (!drawOnTerminal) return;
  if (bar.drawnAt && now() - *bar.drawnAt < kRedrawInterval) {
    bar.drawPending = true;
    return;
  }
  Draw(bar);
}

void ProgressBars::Draw(ProgressBar& bar) {
  if (!drawOnTerminal) return;
  constexpr int kWidth = 30;
  int64_t span = static_cast<int64_t>(bar.maximum) - bar.minimum;
  // Position 50 in 0 to 100 gives 50 * 30 / 100 = 15 marks. The 64-bit sums keep wide ranges from
  // overflowing, and an empty or reversed range draws no marks.
  int64_t done = span > 0 ? (static_cast<int64_t>(bar.position) - bar.minimum) * kWidth / span : 0;
  if (done < 0) done = 0;
  if (done > kWidth) done = kWidth;
  std::string line = "\r[" + std::string(static_cast<size_t>(done), '#') +
                     std::string(static_cast<size_t>(kWidth - done), ' ') + "] " + Utf16ToUtf8(bar.text);
  std::fputs(line.c_str(), terminal);
  std::fflush(terminal);
  bar.drawnAt = now();
  bar.drawPending = false;
}

}  // namespace nf::host
