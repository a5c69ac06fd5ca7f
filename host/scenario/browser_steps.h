// The person at the browser during a sign-in: steps taken when the module's sign-in wait dialog waits,
// as a person answers the browser tab the sign-in opened while that dialog is shown.
#pragma once

#include <functional>
#include <string>

#include "host/browser.h"
#include "host/scenario/scenario.h"
#include "host/ui_driver.h"

namespace nf::host::scenario {

// The module's sign-in wait dialog.
inline constexpr int kSignInWaitDialogId = 123;
// In a hand-made relay address: the waiting sign-in's state, read from the page the browser was sent to.
inline constexpr const char* kWaitingStateReference = "[state]";

struct BrowserStepHooks {
  std::function<void(const std::string& what)> note;    // what the browser did, for the transcript
  std::function<void(const std::string& why)> failed;   // the step could not be done
};

// Queues the step on the driver for the wait dialog; address is already expanded but for [state].
void QueueBrowserStep(const BrowserStep& step, UiDriver& driver, ReferenceHost& host, Browser& browser,
                      const BrowserStepHooks& hooks);

}  // namespace nf::host::scenario
