/*
 * Drives the host's progress bar through one shared object built on first use. A transfer shows
 * the bar, sets its range, advances it by byte counts and closes it. The range has to be set after
 * the bar is shown, because showing a bar clears the range flag. Totals and limits are kept in 64
 * bits and narrowed just before they go to the host.
 */
#include "core/host/progress_indicator.h"

#include <algorithm>
#include <limits>

#include "core/host/host_call.h"
#include "core/host/ui_helpers.h"
#include "core/lifecycle/first_use.h"

namespace {
nf::FirstUse<ProgressIndicator> g_progress(u"progress indicator");

// Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647, where a plain cast would
// give a negative position.
int32_t ToHostInt(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}
}  // namespace

// Covers a bar still up when the first-use objects are destroyed; after CloseProgress m_bar is
// null and the host is not called.
ProgressIndicator::~ProgressIndicator() {
  if (m_bar) CallHost<HostProgressDestroy>(m_bar);
  m_bar = nullptr;
  m_total = 0;
}

ProgressIndicator& GetProgressIndicator() { return g_progress.Get(); }

void ShowProgress(UINT captionId) {
  // One bar at a time: a bar still up would be orphaned on the host, and a new transfer counts from zero.
  CloseProgress();
  ProgressIndicator& progress = GetProgressIndicator();
  progress.m_total = 0;
  progress.m_bar = CallHost<HostProgressCreate>(CallHost<HostAppGetMainWindow>(), 0);
  // The old m_minimum and m_maximum stay in place, so this flag is what keeps AdvanceProgress from
  // clamping to the previous transfer's range.
  progress.m_rangeSet = false;
  // Comes after m_bar is stored, since the text is sent to that bar and dropped when there is
  // none.
  SetProgressText(captionId);
}

void SetProgressText(UINT captionId) {
  std::u16string text = LocalizedString(captionId);
  ProgressIndicator& progress = GetProgressIndicator();
  if (progress.m_bar) CallHost<HostProgressSetText>(progress.m_bar, text.c_str());
}

void SetProgressRange(int64_t minimum, int64_t maximum) {
  ProgressIndicator& progress = GetProgressIndicator();
  progress.m_minimum = minimum;
  // An inverted range collapses onto its minimum: 10 and 4 become 10 to 10. std::clamp in
  // AdvanceProgress requires a low bound that is not above the high one.
  progress.m_maximum = std::max(minimum, maximum);
  progress.m_rangeSet = true;
  if (progress.m_bar) {
    CallHost<HostProgressSetRange>(progress.m_bar, ToHostInt(progress.m_minimum), ToHostInt(progress.m_maximum));
  }
}

void AdvanceProgress(int64_t bytes) {
  ProgressIndicator& progress = GetProgressIndicator();
  progress.m_total += bytes;
  if (!progress.m_bar) return;
  // Clamping works on a copy, so the total keeps the true count: with a range of 0 to 100 and a
  // total of 130, the bar gets 100 and m_total stays 130.
  int64_t position = progress.m_total;
  if (progress.m_rangeSet) position = std::clamp(position, progress.m_minimum, progress.m_maximum);
  CallHost<HostProgressSetPos>(progress.m_bar, ToHostInt(position));
  CallHost<HostProgressUpdate>(progress.m_bar);
}

void CloseProgress() {
  ProgressIndicator& progress = GetProgressIndicator();
  if (!progress.m_bar) return;
  CallHost<HostProgressDestroy>(progress.m_bar);
  progress.m_bar = nullptr;
  progress.m_total = 0;
  progress.m_rangeSet = false;
}
