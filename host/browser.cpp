/*
 * Plays the person's part of a sign-in over libcurl. Answer picks the newest unanswered https tab
 * from the shell's requests, loads it with cookies that state the account and the choice, and
 * takes the redirect address from the answer. A second load, of the relay, yields the address that
 * goes to the host as a command line. Each step depends on the one before, and the first failure
 * ends the run with a text saying which step it was.
 */
#include "host/browser.h"

#include <curl/curl.h>

#include <memory>
#include <optional>

#include "host/command_line_switches.h"
#include "host/reference_host.h"
#include "platform/base/utf.h"
#include "platform/winhttp/settings.h"

namespace nf::host {
namespace {

constexpr long kTimeoutSeconds = 30;

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct Page {
  long status = 0;
  std::string location;
  std::string relayAddress;
};

// Reporting the full size tells libcurl the body was taken; a smaller number would abort the
// transfer, and with no callback the body would go to standard output.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// Keeps the two headers the browser acts on; a header's value runs to the line's end.
size_t KeepHeader(char* data, size_t size, size_t count, void* out) {
  auto* page = static_cast<Page*>(out);
  // libcurl passes the header line without a closing zero, so its length has to be given.
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  const size_t colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    // Header names ignore case, and HTTP/2 sends them in lower case, so both sides are lowered
    // before comparing.
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::string value = line.substr(colon + 1);
    // For a value of blanks alone the search gives npos, and the erase then empties it.
    value.erase(0, value.find_first_not_of(" \t"));
    if (name == "location") page->location = value;
    std::string relay = kRelayAddressHeader;
    for (char& c : relay) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (name == relay) page->relayAddress = value;
  }
  return size * count;
}

// One GET, no redirect followed, with the module's network settings; none when it could not be made.
std::optional<Page> Load(const std::string& address, const std::string& cookies) {
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return std::nullopt;
  const winhttp::NetworkSettings settings = winhttp::CurrentNetworkSettings();
  std::unique_ptr<curl_slist, ListDeleter> connectTo;
  for (const std::string& entry : settings.connectTo) {
    // Appending to an existing list returns the same head. The old owner must therefore let go
    // before reset, or it would free the list it is about to hold. On failure the old list is
    // still owned and gets freed.
    curl_slist* grown = curl_slist_append(connectTo.get(), entry.c_str());
    if (!grown) return std::nullopt;
    (void)connectTo.release();
    connectTo.reset(grown);
  }
  Page page;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, address.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  // The redirect itself is what Answer needs: following it would replace the status and Location
  // it checks.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_CONNECT_TO, connectTo.get());
  if (!settings.caBundle.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, settings.caBundle.c_str());
  if (!cookies.empty()) curl_easy_setopt(c, CURLOPT_COOKIE, cookies.c_str());
  curl_easy_setopt(c, CURLOPT_TIMEOUT, kTimeoutSeconds);
  // Keeps libcurl from using signals for timeouts, which is unsafe in a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Discard);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &KeepHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &page);
  // Only a failed transfer gives none; an HTTP error such as 404 still returns a page with its
  // status.
  if (curl_easy_perform(c) != CURLE_OK) return std::nullopt;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &page.status);
  return page;
}

std::string CookieEncoded(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char ch : text) {
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '.' || ch == '-' ||
        ch == '_') {
      out += static_cast<char>(ch);
    } else {
      out += '%';
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    }
  }
  return out;
}

bool IsHttps(const std::u16string& address) { return address.rfind(u"https://", 0) == 0; }

}  // namespace

// Looks only at requests from answeredRequests_ on, the same range Answer searches.
bool Browser::HasOpenTab() const {
  const auto& requests = host_.shell().requests();
  for (size_t i = answeredRequests_; i < requests.size(); ++i) {
    if (requests[i].verb == u"open" && IsHttps(requests[i].file)) return true;
  }
  return false;
}

Browser::Result Browser::Answer(const std::string& email, bool consent) {
  const auto& requests = host_.shell().requests();
  std::optional<std::u16string> tab;
  // Runs from the newest back, with i one above the index so that the unsigned counter never goes
  // below zero.
  for (size_t i = requests.size(); i > answeredRequests_; --i) {
    if (requests[i - 1].verb == u"open" && IsHttps(requests[i - 1].file)) {
      tab = requests[i - 1].file;
      break;
    }
  }
  if (!tab) return {false, "no browser tab is open"};
  // Takes all requests so far as answered, before anything is loaded. With https tabs at 2 and 3
  // of four requests, tab 3 is used, tab 2 is dropped, and a failed load cannot be tried again on
  // the same tab.
  answeredRequests_ = requests.size();

  const std::string cookies =
      consent ? "emu_account=" + CookieEncoded(email) + "; emu_consent=allow" : std::string("emu_consent=deny");
  std::optional<Page> signInPage = Load(nf::Utf16ToUtf8(*tab), cookies);
  if (!signInPage) return {false, "the sign-in page could not be loaded"};
  if (signInPage->status < 300 || signInPage->status > 399 || signInPage->location.rfind("https://", 0) != 0) {
    return {false, "the sign-in page answered " + std::to_string(signInPage->status) + " and sent the browser nowhere"};
  }
  // The relay is reached only over https; its answer names the address to hand on.
  std::optional<Page> relay = Load(signInPage->location, "");
  // An empty address counts as failure, so nothing is handed to the host without one.
  if (!relay || relay->status != 200 || relay->relayAddress.empty()) return {false, "the sign-in relay gave no address"};
  if (!DeliverSignInAddress(host_, nf::Utf8ToUtf16(relay->relayAddress))) {
    return {false, "the relay's address reached no handler"};
  }
  return {true, consent ? "signed in as " + email + " and consented; the relay's address was handed to the host"
                        : "refused consent; the relay's address was handed to the host"};
}

// The whole address travels as one switch value. True means a handler ran, not that it accepted
// the address.
bool DeliverSignInAddress(ReferenceHost& host, const std::u16string& address) {
  return RaiseCommandLine(host, {CommandSwitch{"gdlogin", address}});
}

}  // namespace nf::host
