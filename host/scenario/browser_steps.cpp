/*
 * Plays the browser's side of a sign-in by queueing one action on the UI driver for the wait
 * dialog. When the action runs, it either hands a hand-made address to the host, with the waiting
 * state filled in from the latest https address the shell opened, or has the browser consent or
 * deny. The outcome leaves through the note or failed hook.
 */
#include "host/scenario/browser_steps.h"

#include "host/reference_host.h"
#include "platform/base/utf.h"

namespace nf::host::scenario {
namespace {

// The value of a parameter of the latest https address the shell opened; empty when there is none.
std::u16string LatestTabParameter(ReferenceHost& host, const std::u16string& name) {
  const auto& requests = host.shell().requests();
  for (size_t i = requests.size(); i > 0; --i) {
    const std::u16string& address = requests[i - 1].file;
    if (requests[i - 1].verb != u"open" || address.rfind(u"https://", 0) != 0) continue;
    const size_t question = address.find(u'?');
    // The newest https tab decides alone: without a query or the parameter the result is empty,
    // and older tabs are not tried.
    if (question == std::u16string::npos) return u"";
    size_t start = question + 1;
    while (start <= address.size()) {
      size_t end = address.find(u'&', start);
      if (end == std::u16string::npos) end = address.size();
      const std::u16string part = address.substr(start, end - start);
      // Matching the name with its "=" at the start of a part keeps "state" from finding
      // "mystate=1". The value is returned as written, with no percent-decoding.
      if (part.rfind(name + u"=", 0) == 0) return part.substr(name.size() + 1);
      start = end + 1;
    }
    return u"";
  }
  return u"";
}

}  // namespace

void QueueBrowserStep(const BrowserStep& step, UiDriver& driver, ReferenceHost& host, Browser& browser,
                      const BrowserStepHooks& hooks) {
  using K = BrowserStep::Kind;
  // The step and hooks are copied because the action runs later; the host and browser are held by
  // reference and must outlive it.
  driver.Do(kSignInWaitDialogId, [step, &host, &browser, hooks](HWND) {
    if (step.kind == K::kDeliver) {
      std::u16string address = nf::Utf8ToUtf16(step.address);
      const std::u16string reference = nf::Utf8ToUtf16(kWaitingStateReference);
      for (size_t at = address.find(reference); at != std::u16string::npos; at = address.find(reference)) {
        address.replace(at, reference.size(), LatestTabParameter(host, u"state"));
      }
      // The address may hold a code or the state: only that it went is told.
      if (DeliverSignInAddress(host, address)) {
        hooks.note("a hand-made relay address was handed to the host as \"gdlogin\"");
      } else {
        hooks.failed("the module has no CommandLineReceived handler; the address reached nothing");
      }
      return;
    }
    const Browser::Result result = step.kind == K::kConsent ? browser.Consent(step.email) : browser.Deny();
    if (result.delivered) {
      hooks.note(result.what);
    } else {
      hooks.failed("the browser could not answer the sign-in: " + result.what);
    }
  });
}

}  // namespace nf::host::scenario
