// One picker call at a time: the caller file types and the picker members of the plug-in state serve a
// single call, and a host event dispatched inside a picker's dialog could start another.
#pragma once

class PickerCall {
 public:
  PickerCall();
  ~PickerCall();
  PickerCall(const PickerCall&) = delete;
  PickerCall& operator=(const PickerCall&) = delete;
  // False for a call made while another runs: it must do nothing at all.
  explicit operator bool() const { return m_owns; }

 private:
  bool m_owns;
};
