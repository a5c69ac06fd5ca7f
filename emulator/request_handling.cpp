// From httplib's request to a route's answer and back, with the faults and the request log in between.
#include <arpa/inet.h>
#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "emulator/digest_auth.h"
#include "emulator/drive_api.h"
#include "emulator/emulator_state.h"
#include "emulator/text_util.h"

namespace nf::emu {
namespace {

constexpr size_t kMaxMemoryBody = 16 * 1024 * 1024;
constexpr size_t kChunk = 64 * 1024;
const char* kDigestRealm = "drive-emulator";

// Values that must never reach a log.
bool IsSecretName(const std::string& name) {
  return name == "access_token" || name == "code" || name == "client_secret" || name == "refresh_token" ||
         name == "code_verifier" || name == "code_challenge";
}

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

// Ends the connection under httplib's feet: a FIN, or with reset an RST (connect to AF_UNSPEC
// disconnects a TCP socket abortively); the descriptor stays valid for httplib to close.
void CutConnection(const httplib::Request& request, bool reset) {
  int fd = request.ssl ? SSL_get_fd(request.ssl) : -1;
  if (fd < 0) return;
  if (reset) {
    sockaddr address{};
    address.sa_family = AF_UNSPEC;
    connect(fd, &address, sizeof address);
  } else {
    shutdown(fd, SHUT_RDWR);
  }
}

Incoming Describe(const httplib::Request& request) {
  Incoming in;
  in.method = request.method;
  in.path = request.path;
  std::string host = LowerAscii(request.get_header_value("Host"));
  in.host = host.substr(0, host.find(':'));
  size_t question = request.target.find('?');
  if (question != std::string::npos) in.rawQuery = request.target.substr(question + 1);
  for (const auto& [name, value] : request.headers) in.headers[LowerAscii(name)] = value;
  return in;
}

bool ReceiveBody(DriveEmulator::State& state, const httplib::ContentReader* reader, Incoming& in,
                 std::shared_ptr<const Content>& upload) {
  if (!reader) return true;
  bool toFile = in.path.rfind("/upload/", 0) == 0;
  if (!toFile) {
    bool fits = true;
    (*reader)([&](const char* data, size_t length) {
      in.bodyLength += length;
      if (in.body.size() + length > kMaxMemoryBody) fits = false;
      if (fits) in.body.append(data, length);
      return true;
    });
    return fits;
  }
  std::string path = state.folder + "/upload-" + std::to_string(++state.uploadCounter);
  FILE* file = std::fopen(path.c_str(), "wb");
  bool ok = file != nullptr;
  (*reader)([&](const char* data, size_t length) {
    in.bodyLength += length;
    ok = ok && std::fwrite(data, 1, length, file) == length;
    return true;
  });
  if (file) std::fclose(file);
  upload = FileContent(path, in.bodyLength);  // removes the file unless a route keeps it
  return ok;
}

Answer RelayPage(const Incoming& in) {
  std::multimap<std::string, std::string> params;
  AddFormPairs(in.rawQuery, params);
  if (params.count("code")) return PageAnswer(200, "Sign-in complete", "The sign-in code was received. You can close this window.");
  if (params.count("error")) return PageAnswer(200, "Sign-in not completed", "The sign-in was not completed: " + params.find("error")->second + ".");
  return PageAnswer(200, "Sign-in relay", "Nothing was received.");
}

bool ServedHost(const DriveEmulator::State& state, const std::string& host) {
  return std::find(state.hostNames.begin(), state.hostNames.end(), host) != state.hostNames.end();
}

Answer Route(DriveEmulator::State& state, const Incoming& in, std::shared_ptr<const Content> upload) {
  if (in.host == kAuthHost) {
    if (in.path != "/o/oauth2/auth" || in.method != "GET") return PageAnswer(404, "Not Found", "The requested URL was not found on this server.");
    std::string user;
    bool refused;
    {
      std::lock_guard<std::mutex> lock(state.mutex);
      user = state.signInUser.empty() ? state.store.FirstAccountEmail() : state.signInUser;
      refused = state.consentRefused;
    }
    return state.oauth.Authorize(in, user, refused);
  }
  if (in.host == kApiHost) {
    if (in.path == "/oauth2/v3/token") {
      if (in.method != "POST") return PageAnswer(405, "Method Not Allowed", "The token endpoint takes POST.");
      return state.oauth.Token(in);
    }
    if (in.path.rfind("/drive/v2/", 0) != 0 && in.path.rfind("/upload/drive/v2/", 0) != 0) {
      return PageAnswer(404, "Not Found", "The requested URL was not found on this server.");
    }
    std::string authorization = in.Header("authorization");
    std::string token = authorization.rfind("Bearer ", 0) == 0 ? authorization.substr(7) : in.Param("access_token");
    if (token.empty()) return GoogleError(401, "required", "Login Required");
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

void WaitOrStop(DriveEmulator::State& state, std::chrono::milliseconds duration) {
  std::unique_lock<std::mutex> lock(state.stopMutex);
  state.stopSignal.wait_for(lock, duration, [&] { return state.stopping; });
}

bool IsChunked(FaultKind kind) {
  return kind == FaultKind::Chunked || kind == FaultKind::ChunkedDrop || kind == FaultKind::ChunkedReset;
}

void Write(const httplib::Request& request, httplib::Response& response, Answer answer, std::optional<Fault> cut) {
  response.status = answer.status;
  for (const auto& [name, value] : answer.headers) response.set_header(name, value);
  std::shared_ptr<const Content> content = answer.content ? answer.content : BytesContent(std::move(answer.body));
  if (cut && IsChunked(cut->kind)) {
    uint64_t limit = cut->kind == FaultKind::Chunked ? content->Size() : std::min(cut->bytes, content->Size());
    bool ends = cut->kind != FaultKind::Chunked;
    bool reset = cut->kind == FaultKind::ChunkedReset;
    response.set_chunked_content_provider(
        answer.contentType.c_str(), [content, limit, ends, reset, &request](size_t offset, httplib::DataSink& sink) {
          if (offset >= limit) {
            if (ends) {
              CutConnection(request, reset);
              return false;
            }
            sink.done();
            return true;
          }
          size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, limit - offset));
          std::string chunk(n, '\0');
          if (!content->Read(offset, chunk.data(), n)) return false;
          return sink.write(chunk.data(), n);
        });
    return;
  }
  if (!cut && !answer.content) {
    std::string body(static_cast<size_t>(content->Size()), '\0');
    content->Read(0, body.data(), body.size());
    response.set_content(body, answer.contentType.c_str());
    return;
  }
  bool longLength = cut && cut->kind == FaultKind::LongLength;
  bool cuts = cut && (cut->kind == FaultKind::Drop || cut->kind == FaultKind::Reset);
  uint64_t announced = longLength ? cut->bytes : content->Size();
  uint64_t limit = cuts ? cut->bytes : content->Size();
  bool reset = cut && cut->kind == FaultKind::Reset;
  uint64_t pauseAt = cut && cut->kind == FaultKind::Pause ? cut->bytes : UINT64_MAX;
  auto whilePaused = std::make_shared<std::function<void()>>(cut ? cut->whilePaused : nullptr);
  response.set_content_provider(
      static_cast<size_t>(announced), answer.contentType.c_str(),
      [content, limit, reset, pauseAt, whilePaused, &request](size_t offset, size_t length, httplib::DataSink& sink) {
        if (offset >= limit) {
          CutConnection(request, reset);
          return false;
        }
        if (offset >= pauseAt && *whilePaused) {
          (*whilePaused)();
          *whilePaused = nullptr;
        }
        uint64_t end = offset < pauseAt ? std::min(limit, pauseAt) : limit;
        size_t n = static_cast<size_t>(std::min<uint64_t>({length, kChunk, end - offset}));
        std::string chunk(n, '\0');
        if (!content->Read(offset, chunk.data(), n)) return false;
        return sink.write(chunk.data(), n);
      });
}

void Serve(DriveEmulator::State& state, const httplib::Request& request, httplib::Response& response,
           const httplib::ContentReader* reader) {
  Incoming in = Describe(request);
  std::shared_ptr<const Content> upload;
  bool bodyKept = ReceiveBody(state, reader, in, upload);
  // Form parameters count before those of the query, as the token endpoint reads both.
  if (LowerAscii(in.Header("content-type")).rfind("application/x-www-form-urlencoded", 0) == 0) AddFormPairs(in.body, in.params);
  AddFormPairs(in.rawQuery, in.params);

  LoggedRequest entry{in.method, in.host, in.path, RedactedQuery(in.rawQuery), {}, in.bodyLength, 0};
  for (const auto& header : request.headers) entry.headerNames.push_back(header.first);

  std::optional<Fault> cut;
  std::optional<Answer> answer = CheckDigest(state, in);
  if (!answer) {
    std::optional<Fault> fault = state.faults.TakeAnswerFault(in.method, in.path);
    if (fault && fault->kind == FaultKind::Close) {
      CutConnection(request, false);
      entry.status = -1;
    } else if (fault && fault->kind == FaultKind::Stall) {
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
      cut = fault;
    }
    if (entry.status == -1) answer = PageAnswer(500, "Closed", "");
  }
  if (!answer) answer = bodyKept ? Route(state, in, upload) : GoogleError(413, "uploadTooLarge", "Request too large");
  if (entry.status == 0) entry.status = answer->status;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.log.size() == DriveEmulator::kRequestLogLimit) state.log.pop_front();
    state.log.push_back(std::move(entry));
    ++state.requestCount;
  }
  Write(request, response, std::move(*answer), cut);
}

}  // namespace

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
