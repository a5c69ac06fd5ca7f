// From httplib's request to a route's answer and back, with the faults and the request log in between.
#include <httplib.h>

#include <algorithm>
#include <cstdint>

#include "emulator/answer_writer.h"
#include "emulator/body_receiver.h"
#include "emulator/digest_auth.h"
#include "emulator/drive_api.h"
#include "emulator/drive_fields.h"
#include "emulator/emulator_state.h"
#include "emulator/record_files.h"
#include "emulator/text_util.h"

namespace nf::emu {
namespace {

// The realm is part of the hash a Digest client computes, so the challenge and the check in
// CheckDigest must use the same text.
const char* kDigestRealm = "drive-emulator";

// Values that must never reach a log.
bool IsSecretName(const std::string& name) {
  // Names are compared exactly, in lower case; RedactedQuery decodes them first.
  return name == "access_token" || name == "code" || name == "client_secret" || name == "refresh_token" ||
         name == "code_verifier" || name == "code_challenge" || name == "token" || name == "state";
}

// Replaces the values of secret names and keeps the rest as it was sent: "code=abc&scope=email"
// becomes "code=REDACTED&scope=email". A name is decoded only for the test, so "c%6Fde=abc" is
// caught too and logged as "c%6Fde=REDACTED". A piece without '=' has no value to hide and passes
// unchanged.
std::string RedactedQuery(const std::string& rawQuery) {
  std::string out;
  size_t start = 0;
  while (start < rawQuery.size()) {
    size_t end = rawQuery.find('&', start);
    if (end == std::string::npos) end = rawQuery.size();
    std::string pair = rawQuery.substr(start, end - start);
    size_t equals = pair.find('=');
    if (equals != std::string::npos && IsSecretName(PercentDecode(pair.substr(0, equals), true))) {
      pair = pair.substr(0, equals + 1) + "REDACTED";
    }
    out += (out.empty() ? "" : "&") + pair;
    start = end + 1;
  }
  return out;
}

Incoming Describe(const httplib::Request& request) {
  Incoming in;
  in.method = request.method;
  in.path = request.path;
  std::string host = LowerAscii(request.get_header_value("Host"));
  // Cuts off a port, so "localhost:8443" becomes "localhost"; without a colon find gives npos and
  // the whole name stays. Route compares hosts in this form.
  in.host = host.substr(0, host.find(':'));
  size_t question = request.target.find('?');
  // Taken from the target still escaped, because RedactedQuery splits it at '&' before decoding
  // and RelayPage passes it on as it came.
  if (question != std::string::npos) in.rawQuery = request.target.substr(question + 1);
  // Names are stored in lower case, so lookups such as "authorization" work however the client
  // wrote them. Of a repeated header only the last value stays.
  for (const auto& [name, value] : request.headers) in.headers[LowerAscii(name)] = value;
  return in;
}

// The maker's sign-in relay: it hands the whole redirect address back to the application (the header
// kRelayAddressHeader, which the application reads); the page a person sees never shows a code.
Answer RelayPage(const Incoming& in) {
  std::multimap<std::string, std::string> params;
  AddFormPairs(in.rawQuery, params);
  Answer answer;
  // When both are present, a code counts before an error.
  if (params.count("code")) {
    answer = PageAnswer(200, "Sign-in complete", "The sign-in code was received. You can close this window.");
  } else if (params.count("error")) {
    answer = PageAnswer(200, "Sign-in not completed", "The sign-in was not completed: " + params.find("error")->second + ".");
  } else {
    answer = PageAnswer(200, "Sign-in relay", "Nothing was received.");
  }
  // Rebuilt with https and without the port, which Describe cut off. The query goes back
  // unchanged, with the code in it.
  answer.headers.emplace_back(kRelayAddressHeader,
                              "https://" + in.host + in.path + (in.rawQuery.empty() ? "" : "?" + in.rawQuery));
  return answer;
}

// The browser's session: the account signed in at Google and the person's answer on the consent page,
// as cookies "emu_account" and "emu_consent" ("deny" refuses). Absent, the emulator's settings decide.
std::string CookieValue(const Incoming& in, const std::string& name) {
  // Pieces are split at ';' and trimmed, so "a=1; emu_consent=deny" yields "deny" for emu_consent.
  // The '=' in the comparison keeps "emu_account2=x" from matching emu_account. The first match
  // wins and comes back undecoded; a missing cookie and an empty one look the same.
  const std::string cookies = in.Header("cookie");
  size_t start = 0;
  while (start < cookies.size()) {
    size_t end = cookies.find(';', start);
    if (end == std::string::npos) end = cookies.size();
    std::string pair = TrimBlanks(cookies.substr(start, end - start));
    if (pair.rfind(name + "=", 0) == 0) return pair.substr(name.size() + 1);
    start = end + 1;
  }
  return "";
}

// A media upload whose answer will carry md5Checksum: its bytes are the content, so they are hashed on
// their way in. Parameters come from the query here, before the body is read.
bool AnswerCarriesMd5(const Incoming& in) {
  std::multimap<std::string, std::string> params;
  AddFormPairs(in.rawQuery, params);
  auto param = [&](const char* name) {
    auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
  };
  // In other upload types the body is not just the content, so a hash of the incoming bytes would
  // not be the file's.
  if (param("uploadType") != "media") return false;
  std::string fields = param("fields");
  if (TrimBlanks(fields).empty()) return true;
  std::string error;
  std::optional<FieldSelection> selection = FieldSelection::Parse(fields, FileSchema(), &error);
  // A field list that does not parse counts as no, so no hash is asked for.
  return selection && selection->Keeps({"md5Checksum"});
}

// The comparison is exact and Describe lowers the request's host, so a name in hostNames matches
// only if it is in lower case.
bool ServedHost(const DriveEmulator::State& state, const std::string& host) {
  return std::find(state.hostNames.begin(), state.hostNames.end(), host) != state.hostNames.end();
}

Answer NotFoundPage() { return PageAnswer(404, "Not Found", "The requested URL was not found on this server."); }

// Chooses by host first and by path within it. The OAuth endpoints authenticate in their own way;
// only the Drive paths need an access token here, and only they receive the upload. Hosts of the
// emulator's own list get the relay page.
Answer Route(DriveEmulator::State& state, const Incoming& in, std::shared_ptr<const Content> upload) {
  if (in.host == kOAuthHost) {
    if (in.path != "/token" && in.path != "/revoke") return NotFoundPage();
    if (in.method != "POST") return PageAnswer(405, "Method Not Allowed", "The endpoint takes POST.");
    return in.path == "/token" ? state.oauth.Token(in) : state.oauth.RevokeRequest(in);
  }
  if (in.host == kAuthHost) {
    // The older revocation address, which took GET as well.
    if (in.path == "/o/oauth2/revoke" && (in.method == "GET" || in.method == "POST")) return state.oauth.RevokeRequest(in);
    if (in.path != "/o/oauth2/auth" || in.method != "GET") return NotFoundPage();
    std::string user;
    bool refused;
    {
      // Held just to copy the settings; it is released before Authorize runs.
      std::lock_guard<std::mutex> lock(state.mutex);
      user = state.signInUser.empty() ? state.store.FirstAccountEmail() : state.signInUser;
      refused = state.consentRefused;
    }
    const std::string browserUser = PercentDecode(CookieValue(in, "emu_account"), false);
    // A cookie that names an unknown account clears the user instead of falling back to the
    // setting, and Authorize then answers access_denied.
    if (!browserUser.empty()) user = state.store.FindAccount(browserUser) ? browserUser : "";
    const std::string consent = CookieValue(in, "emu_consent");
    // A cookie overrides the setting both ways: a value other than "deny" consents even where
    // consentRefused is set.
    if (!consent.empty()) refused = consent == "deny";
    return state.oauth.Authorize(in, user, refused);
  }
  if (in.host == kApiHost) {
    if (in.path == "/oauth2/v3/token") {
      if (in.method != "POST") return PageAnswer(405, "Method Not Allowed", "The token endpoint takes POST.");
      return state.oauth.Token(in);
    }
    if (in.path.rfind("/drive/v2/", 0) != 0 && in.path.rfind("/upload/drive/v2/", 0) != 0) return NotFoundPage();
    std::string authorization = in.Header("authorization");
    // The header counts before the parameter. One with another scheme, such as the Digest answer
    // CheckDigest wants, leaves the token to be found in access_token.
    std::string token = authorization.rfind("Bearer ", 0) == 0 ? authorization.substr(7) : in.Param("access_token");
    if (token.empty()) return GoogleError(401, "required", "Login Required");
    // The email serves as both proof that the token is live and the account the Drive request acts
    // for.
    std::string email = state.oauth.UserOfAccessToken(token);
    if (email.empty()) return GoogleError(401, "authError", "Invalid Credentials");
    return HandleDriveRequest(state.store, in, email, std::move(upload));
  }
  if (ServedHost(state, in.host)) return RelayPage(in);
  return PageAnswer(404, "Not Found", "Unknown host.");
}

// Digest guard: nullopt lets the request through, otherwise the challenge to answer with.
std::optional<Answer> CheckDigest(DriveEmulator::State& state, const Incoming& in) {
  std::optional<Fault> guard = state.faults.DigestGuard(in.method, in.path);
  if (!guard) return std::nullopt;
  if (DigestAuthorizes(in.Header("authorization"), in.method, kDigestRealm, guard->nonce, guard->user, guard->password)) {
    state.faults.CountAcceptance(guard->id);
    return std::nullopt;
  }
  state.faults.CountChallenge(guard->id);
  Answer answer = PageAnswer(401, "Unauthorized", "Authentication required.");
  answer.headers.emplace_back("WWW-Authenticate", DigestChallenge(kDigestRealm, guard->nonce));
  return answer;
}

// Waits for the duration but ends early once stopping is set, so a stalled request does not hold
// up the shutdown. If stopping is already set it returns at once. The flag must be changed under
// stopMutex, or a wake-up could be missed.
void WaitOrStop(DriveEmulator::State& state, std::chrono::milliseconds duration) {
  std::unique_lock<std::mutex> lock(state.stopMutex);
  state.stopSignal.wait_for(lock, duration, [&] { return state.stopping; });
}

// Reads the body first, then lets the first step that sets answer win: an upload cut, the Digest
// guard, an answer fault, the route, and last the errors of the body. Later steps test for an
// empty answer, so their order is their priority. The request is logged once at the end, whichever
// step answered.
void Serve(DriveEmulator::State& state, const httplib::Request& request, httplib::Response& response,
           const httplib::ContentReader* reader) {
  Incoming in = Describe(request);
  std::shared_ptr<const Content> upload;
  BodyTarget target;
  std::optional<Fault> uploadCut;
  if (in.path.rfind("/upload/", 0) == 0) {
    // The counter gives each upload its own file name, such as "upload-1" and then "upload-2", so
    // uploads do not overwrite each other.
    target.uploadPath = state.folder + "/upload-" + std::to_string(++state.uploadCounter);
    target.hashUpload = AnswerCarriesMd5(in);
    // A drop or reset on an upload cuts its body, not the answer: the upload is all or nothing.
    uploadCut = state.faults.TakeUploadCut(in.method, in.path);
    if (uploadCut) target.cutAfter = uploadCut->bytes;
  }
  BodyResult body = ReceiveBody(request, reader, target, in, upload);
  // Form parameters count before those of the query, as the token endpoint reads both.
  if (LowerAscii(in.Header("content-type")).rfind("application/x-www-form-urlencoded", 0) == 0) AddFormPairs(in.body, in.params);
  AddFormPairs(in.rawQuery, in.params);

  // Built by position. Status 0 means not decided yet and is filled in from the answer below; -1
  // marks a connection that was cut. Only header names are kept, as the values can hold tokens.
  LoggedRequest entry{in.method, in.host, in.path, RedactedQuery(in.rawQuery), {}, in.bodyLength, 0};
  for (const auto& header : request.headers) entry.headerNames.push_back(header.first);

  std::optional<Fault> cut;
  std::optional<Answer> answer;
  if (uploadCut) {
    CutConnection(request, uploadCut->kind == FaultKind::Reset);
    entry.status = -1;
    // A placeholder that keeps the later steps from running, so a cut upload never reaches Route;
    // the log keeps -1, not 500.
    answer = PageAnswer(500, "Closed", "");
  }
  // Runs before the answer faults, so a request that is only challenged does not take a fault
  // meant for the one that follows.
  if (!answer) answer = CheckDigest(state, in);
  if (!answer) {
    std::optional<Fault> fault = state.faults.TakeAnswerFault(in.method, in.path);
    if (fault && fault->kind == FaultKind::Close) {
      CutConnection(request, false);
      entry.status = -1;
    } else if (fault && fault->kind == FaultKind::Stall) {
      // Leaves answer empty on purpose: after the wait the request is routed as usual.
      WaitOrStop(state, fault->duration);
    } else if (fault && fault->kind == FaultKind::Status) {
      answer = GoogleError(fault->status, fault->reason, "Injected failure");
    } else if (fault && fault->kind == FaultKind::Body) {
      Answer given;
      given.status = fault->status;
      given.body = fault->body;
      given.contentType = fault->contentType;
      answer = given;
    } else if (fault && fault->kind == FaultKind::Challenge) {
      answer = PageAnswer(401, "Unauthorized", "Authentication required.");
      answer->headers.emplace_back("WWW-Authenticate", fault->challenge);
    } else if (fault && fault->kind == FaultKind::Redirect) {
      Answer moved = PageAnswer(fault->status, "Moved", "The document has moved.");
      moved.headers.emplace_back("Location", fault->location);
      answer = moved;
    } else if (fault) {
      // The remaining kinds do not replace the answer. The request is routed and takes full
      // effect, and WriteAnswer gets the fault along with the real answer.
      cut = fault;
    }
    if (entry.status == -1) answer = PageAnswer(500, "Closed", "");
  }
  // Only a body that arrived whole is routed, so nothing is stored from a broken or oversized one.
  if (!answer && body == BodyResult::Received) answer = Route(state, in, upload);
  if (!answer && body == BodyResult::TooLarge) answer = GoogleError(413, "uploadTooLarge", "Request too large");
  if (!answer) {
    // The body broke off: nothing is stored, and the connection cannot carry another request.
    answer = GoogleError(400, "badRequest", "The request body is incomplete.");
    answer->headers.emplace_back("Connection", "close");
  }
  if (entry.status == 0) entry.status = answer->status;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    // Written under the lock so that the file has the same order as state.log, and before the
    // entry is moved away below.
    RecordRequest(entry);
    // Drops the oldest entry to keep the log at its limit. Entries are added one at a time, so
    // testing for equality is enough; requestCount goes on counting past the limit.
    if (state.log.size() == DriveEmulator::kRequestLogLimit) state.log.pop_front();
    state.log.push_back(std::move(entry));
    ++state.requestCount;
  }
  WriteAnswer(request, response, std::move(*answer), cut);
}

}  // namespace

// Sends all paths to Serve, which does the routing itself. GET has no body to read and passes a
// null reader; httplib also gives HEAD requests to the Get handler. The handlers hold state by
// reference, so it must outlive the server's last request.
void InstallHandlers(DriveEmulator::State& state) {
  httplib::Server& server = *state.server;
  auto plain = [&state](const httplib::Request& request, httplib::Response& response) {
    Serve(state, request, response, nullptr);
  };
  auto withBody = [&state](const httplib::Request& request, httplib::Response& response,
                           const httplib::ContentReader& reader) { Serve(state, request, response, &reader); };
  server.Get(".*", plain);
  server.Post(".*", withBody);
  server.Put(".*", withBody);
  server.Patch(".*", withBody);
  server.Delete(".*", withBody);
}

}  // namespace nf::emu
