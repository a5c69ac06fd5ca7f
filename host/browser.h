// The reference host's web browser, headless: the shell hands it the https addresses a plug-in opens
// (each a tab), and the scripted user answers the Google sign-in page of the latest tab, consenting as one
// of the accounts or denying. The browser then follows the page's redirect to the sign-in relay, whose
// answer carries the whole redirect address, and hands that address to the host as the command-line
// switch "gdlogin", as the relay does on a desktop. It uses libcurl with the same connect-to map and CA
// bundle as the module's requests, and keeps nothing of what it loads.
#pragma once

#include <string>

namespace nf::host {

class ReferenceHost;

// The header in which the relay answers with the redirect address it received.
inline constexpr const char* kRelayAddressHeader = "X-Relay-Address";

class Browser {
 public:
  explicit Browser(ReferenceHost& host) : host_(host) {}

  struct Result {
    bool delivered = false;  // a "gdlogin" command line was handed to the module
    std::string what;        // what happened, without a code, state or token
  };
  // The person signs in as this account and consents (or, with deny, refuses) on the latest tab the
  // shell opened and that is not answered yet.
  Result Consent(const std::string& email) { return Answer(email, true); }
  Result Deny() { return Answer("", false); }
  // Whether a tab waits for the person.
  bool HasOpenTab() const;

 private:
  Result Answer(const std::string& email, bool consent);

  ReferenceHost& host_;
  size_t answeredRequests_ = 0;  // shell requests already taken as tabs
};

// The command line a relay would raise with this address: the switch "gdlogin". False when no handler ran.
[[nodiscard]] bool DeliverSignInAddress(ReferenceHost& host, const std::u16string& address);

}  // namespace nf::host
