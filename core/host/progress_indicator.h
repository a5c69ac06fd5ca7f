// The host's progress bar for one transfer at a time, and the running total of bytes it shows.
#pragma once

#include <cstdint>

#include "platform/base/wintypes.h"
#include "sdk/host_types.h"

struct ProgressIndicator {
  HostProgress m_bar = nullptr;
  // 64 bits: transfers past 2 GiB must not wrap the total.
  int64_t m_total = 0;
  // The range the bar was given; positions handed to the host stay inside it.
  int64_t m_minimum = 0;
  int64_t m_maximum = 0;
  bool m_rangeSet = false;

  ~ProgressIndicator();
};

ProgressIndicator& GetProgressIndicator();

// Makes a bar over the host's main window with the localised caption, closing one still up; the total
// starts at zero. The caller sets the range.
void ShowProgress(UINT captionId);
void SetProgressText(UINT captionId);
// Sets the bar's range through the host and remembers it for clamping.
void SetProgressRange(int64_t minimum, int64_t maximum);
// Adds to the total (also without a bar) and moves the bar there.
void AdvanceProgress(int64_t bytes);
// Removes the bar and clears the total; without a bar nothing changes.
void CloseProgress();
