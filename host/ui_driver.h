// The reference host's user. Tests (or a scenario) give it answers in order; when a modal element asks
// and nothing is scripted, it answers as a person closing the element would, and records that it did.
// It never blocks.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace nf::host {

struct MessageBoxRecord {
  std::u16string text;
  std::u16string caption;
  uint32_t style = 0;
  HWND parent = nullptr;
  int answer = 0;
  bool scripted = false;  // false: nothing was scripted and the box was closed
};

class UiDriver {
 public:
  // The next message box is answered with this button (IDYES, IDNO, IDOK...).
  void AnswerMessageBox(int button) { messageBoxAnswers_.push_back(button); }

  // Called by the host's message box: the scripted answer, or the closed box's answer.
  int MessageBox(const std::u16string& text, uint32_t style, const std::u16string& caption, HWND parent);

  const std::vector<MessageBoxRecord>& messageBoxes() const { return messageBoxes_; }
  size_t PendingMessageBoxAnswers() const { return messageBoxAnswers_.size(); }
  void ClearRecords() { messageBoxes_.clear(); }
  // Print each message box on standard error as it is answered (nfhost).
  bool echo = false;

 private:
  std::deque<int> messageBoxAnswers_;
  std::vector<MessageBoxRecord> messageBoxes_;
};

// What a box of this style gives when it is closed without a choice.
int ClosedMessageBoxAnswer(uint32_t style);

}  // namespace nf::host
