#include "emulator/drive_emulator.h"

#include <httplib.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "emulator/emulator_state.h"
#include "emulator/text_util.h"

namespace nf::emu {
namespace {

// Skips a scheme if there is one and cuts at the first port, path, query or fragment:
// host.test:8443/done gives host.test.
std::string HostOf(const std::string& address) {
  size_t start = address.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  size_t end = address.find_first_of(":/?#", start);
  return address.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// OpenSSL calls this during each handshake. If a certificate fault is pending, its certificate
// replaces the one Start set on the context, for this connection only; otherwise the context's
// stays. Returning 1 lets the handshake go on either way, since a bad certificate is for the
// client to notice.
int ChooseCertificate(SSL* ssl, void* arg) {
  auto* state = static_cast<DriveEmulator::State*>(arg);
  std::optional<ServerCertificate> certificate = state->faults.TakeCertificate();
  if (certificate) {
    SSL_use_certificate(ssl, state->certificates->Certificate(*certificate));
    SSL_use_PrivateKey(ssl, state->certificates->ServerKey());
  }
  return 1;
}

DriveItem NewItem(const std::string& email, const std::string& parentId, const std::string& title,
                  const std::string& mimeType, const FileOptions& options) {
  DriveItem item;
  item.title = title;
  item.mimeType = mimeType;
  item.parents = {parentId};
  item.parents.insert(item.parents.end(), options.moreParents.begin(), options.moreParents.end());
  item.ownerEmail = email;
  item.sharedWith = options.sharedWith;
  item.noOwner = options.noOwner;
  item.trashed = options.trashed;
  item.hidden = options.hidden;
  item.modifiedDate = options.modifiedDate;
  // A given date also becomes the creation date, so that a file dated in the past does not appear
  // to be created after its last change.
  if (!options.modifiedDate.empty()) item.createdDate = options.modifiedDate;
  return item;
}

FileInfo InfoOf(const DriveItem& item) {
  // The values are matched to FileInfo's fields by position, so their order must follow its
  // declaration. An item without content reports size 0.
  return {item.id, item.title, item.mimeType, item.parents, item.trashed, item.hidden, item.ownerEmail,
          item.modifiedDate, item.content ? item.content->Size() : 0, item.version};
}

}  // namespace

DriveEmulator::DriveEmulator(std::vector<OAuthClient> clients) : state_(new State) {
  for (OAuthClient& client : clients) AddClient(std::move(client));
}

// The server thread holds a reference to the State, so it has to be joined before the State goes
// away.
DriveEmulator::~DriveEmulator() { Stop(); }

bool DriveEmulator::Start(int port) {
  State& s = *state_;
  // A running emulator keeps its port, whatever port this call asks for.
  if (s.server) return true;
  // Assigned afresh at each start, so names don't pile up over restarts. The list must be complete
  // before the certificates are made for it, and a client added later brings in its redirect host
  // only at the next start.
  s.hostNames = {kApiHost, kAuthHost, kOAuthHost};
  for (const OAuthClient& client : s.clients) {
    for (const std::string& uri : client.redirectUris) {
      std::string host = HostOf(uri);
      if (!host.empty() && std::find(s.hostNames.begin(), s.hostNames.end(), host) == s.hostNames.end()) {
        s.hostNames.push_back(host);
      }
    }
  }
  s.certificates = std::make_unique<TestCertificates>(s.hostNames);
  if (!s.certificates->Valid()) return false;

  // mkdtemp writes the folder's real name over the X characters, so it needs this writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "nf-drive-emulator-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return false;
  s.folder = pattern;
  s.caFile = s.folder + "/ca.pem";
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // server starts.
  std::ofstream(s.caFile) << s.certificates->CaPem();

  // The server's constructor runs this callback at once, so the certificates must exist by now.
  // The trusted certificate set here is the default for connections without a fault.
  s.server = std::make_unique<httplib::SSLServer>([&s](SSL_CTX& ctx) {
    SSL_CTX_use_certificate(&ctx, s.certificates->Certificate(ServerCertificate::Trusted));
    SSL_CTX_use_PrivateKey(&ctx, s.certificates->ServerKey());
    // Every handshake is a full one, so that a certificate fault shows on the next connection.
    SSL_CTX_set_session_cache_mode(&ctx, SSL_SESS_CACHE_OFF);
    // Tickets let a client resume a session without the server's cache, so turning off the cache
    // alone would not be enough.
    SSL_CTX_set_options(&ctx, SSL_OP_NO_TICKET);
    SSL_CTX_set_cert_cb(&ctx, &ChooseCertificate, &s);
    return true;
  });
  if (!s.server->is_valid()) {
    // Besides removing the folder, this resets s.server; left in place, it would make the next
    // Start return true at once.
    Stop();
    return false;
  }
  InstallHandlers(s);
  s.server->set_keep_alive_max_count(1000);
  // Address reuse only: the library's default also shares the port (SO_REUSEPORT), so a second emulator
  // on a port in use would start and take half of the connections.
  s.server->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  {
    std::lock_guard<std::mutex> lock(s.stopMutex);
    // Stop leaves the flag set, so a restart has to clear it before the server thread runs.
    s.stopping = false;
  }
  if (port < 0 || port > 65535) {
    Stop();
    return false;
  }
  // Port 0 lets the system choose a free port and returns it. bind_to_port only tells whether it
  // worked, so success is mapped to the port asked for and failure to -1.
  s.port = port == 0 ? s.server->bind_to_any_port("127.0.0.1") : (s.server->bind_to_port("127.0.0.1", port) ? port : -1);
  if (s.port <= 0) {
    Stop();
    return false;
  }
  // The port is bound before the thread starts, so a port in use fails in Start itself and s.port
  // is known when Start returns.
  s.thread = std::thread([&s] { s.server->listen_after_bind(); });
  // Waits for the thread to enter its loop, at most 500 times 10 ms, that is about 5 seconds.
  for (int i = 0; i < 500 && !s.server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return s.server->is_running();
}

void DriveEmulator::Stop() {
  State& s = *state_;
  {
    std::lock_guard<std::mutex> lock(s.stopMutex);
    // Set under the mutex, so that a thread between testing the flag and going to sleep does not
    // miss the wake-up.
    s.stopping = true;
  }
  // Waiters are woken before the join, which would otherwise last as long as a handler sleeping on
  // this signal.
  s.stopSignal.notify_all();
  if (s.server) s.server->stop();
  if (s.thread.joinable()) s.thread.join();
  // Destroyed only after the join, because the thread runs inside this object.
  s.server.reset();
  if (!s.folder.empty()) {
    // With an error code, remove_all reports a failed removal without throwing, which matters
    // because the destructor comes through here.
    std::error_code ignored;
    std::filesystem::remove_all(s.folder, ignored);
    // Clearing the names makes a second Stop skip the removal.
    s.folder.clear();
    s.caFile.clear();
  }
  s.port = 0;
}

int DriveEmulator::Port() const { return state_->port; }
std::vector<std::string> DriveEmulator::HostNames() const { return state_->hostNames; }
std::string DriveEmulator::CaFile() const { return state_->caFile; }

std::string DriveEmulator::ConnectToMap() const {
  std::string map;
  for (const std::string& host : state_->hostNames) {
    map += (map.empty() ? "" : ",") + host + ":443:127.0.0.1:" + std::to_string(state_->port);
  }
  return map;
}

void DriveEmulator::AddClient(OAuthClient client) {
  // This copy gives Start its host names and IssueAuthCode its default redirect address. It must
  // be made before the client is moved on the next line.
  state_->clients.push_back(client);
  state_->oauth.AddClient(std::move(client));
}

void DriveEmulator::AddUser(const std::string& email, const std::string& displayName) {
  state_->store.AddAccount(email, displayName);
}

std::string DriveEmulator::RootFolderId(const std::string& email) const {
  std::optional<Account> account = state_->store.FindAccount(email);
  // An unknown user gives an empty ID.
  return account ? account->rootId : "";
}

std::string DriveEmulator::AddFolder(const std::string& email, const std::string& parentId, const std::string& title,
                                     const FileOptions& options) {
  return state_->store.Insert(NewItem(email, parentId, title, kFolderMimeType, options));
}

std::string DriveEmulator::AddFile(const std::string& email, const std::string& parentId, const std::string& title,
                                   const std::string& mimeType, std::string content, const FileOptions& options) {
  DriveItem item = NewItem(email, parentId, title, mimeType, options);
  // Content is stored for Google types as well: if it is a PDF, an export returns it unchanged.
  item.content = BytesContent(std::move(content));
  return state_->store.Insert(std::move(item));
}

std::string DriveEmulator::AddPatternFile(const std::string& email, const std::string& parentId,
                                          const std::string& title, const std::string& mimeType, uint64_t size,
                                          uint32_t seed, const FileOptions& options) {
  DriveItem item = NewItem(email, parentId, title, mimeType, options);
  // Only a size and a seed are passed on, so the caller needs no buffer for a large file.
  item.content = PatternContent(size, seed);
  return state_->store.Insert(std::move(item));
}

std::optional<FileInfo> DriveEmulator::GetFile(const std::string& id) const {
  std::optional<DriveItem> item = state_->store.Find(id);
  if (!item) return std::nullopt;
  return InfoOf(*item);
}

std::vector<FileInfo> DriveEmulator::Children(const std::string& folderId) const {
  std::optional<DriveItem> folder = state_->store.Find(folderId);
  std::vector<FileInfo> out;
  if (!folder) return out;
  // Only items of the folder's own owner are searched, so another user's item that names this
  // folder as a parent is not listed.
  for (const DriveItem& item : state_->store.OwnedBy(folder->ownerEmail)) {
    if (std::find(item.parents.begin(), item.parents.end(), folderId) != item.parents.end()) out.push_back(InfoOf(item));
  }
  return out;
}

std::vector<FileInfo> DriveEmulator::FilesOwnedBy(const std::string& email) const {
  std::vector<FileInfo> out;
  for (const DriveItem& item : state_->store.OwnedBy(email)) out.push_back(InfoOf(item));
  return out;
}

std::optional<std::string> DriveEmulator::ReadFile(const std::string& id) const {
  std::optional<DriveItem> item = state_->store.Find(id);
  if (!item || !item->content) return std::nullopt;
  // The whole content is read into memory. A file of zero bytes gives an empty string, while an
  // item without content gives no value.
  std::string bytes(static_cast<size_t>(item->content->Size()), '\0');
  if (!item->content->Read(0, bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

std::string DriveEmulator::FileSha256(const std::string& id) const {
  std::optional<DriveItem> item = state_->store.Find(id);
  // The empty string covers both a missing item and one without content.
  return item && item->content ? Sha256Hex(*item->content) : "";
}

bool DriveEmulator::SetTrashed(const std::string& id, bool trashed) {
  return state_->store.Modify(id, [&](DriveItem& item) {
    // modifiedDate stays as it was, unlike in an update through the API.
    item.trashed = trashed;
    ++item.version;  // every change is a new version
  });
}

bool DriveEmulator::SetSelfLink(const std::string& id, const std::string& selfLink) {
  // Neither version nor modifiedDate changes, so this does not count as a new version of the file.
  return state_->store.Modify(id, [&](DriveItem& item) { item.selfLinkOverride = selfLink; });
}

bool DriveEmulator::SetMimeType(const std::string& id, const std::string& mimeType, const std::string& title) {
  return state_->store.Modify(id, [&](DriveItem& item) {
    // A change from or to a folder is left out. The return only leaves the lambda, and the method
    // still passes on what Modify reports.
    if (IsFolder(item.mimeType) || IsFolder(mimeType)) return;
    item.mimeType = mimeType;
    item.modifiedDate = NowRfc3339();
    if (!title.empty()) item.title = title;
    ++item.version;
  });
}

std::string DriveEmulator::IssueAuthCode(const std::string& email, const std::string& clientId, std::string redirectUri,
                                         const std::string& codeChallenge, const std::string& challengeMethod,
                                         bool offline) {
  if (redirectUri.empty()) {
    // Without a redirect address the client's first registered one is used; for an unknown client
    // it stays empty.
    for (const OAuthClient& client : state_->clients) {
      if (client.clientId == clientId && !client.redirectUris.empty()) redirectUri = client.redirectUris.front();
    }
  }
  return state_->oauth.IssueCode(email, clientId, redirectUri, "https://www.googleapis.com/auth/drive", codeChallenge,
                                 codeChallenge.empty() ? "" : challengeMethod, offline);
}

TokenPair DriveEmulator::IssueTokens(const std::string& email, const std::string& clientId) {
  return state_->oauth.IssueTokens(email, clientId, "https://www.googleapis.com/auth/drive");
}

void DriveEmulator::SetSignInUser(const std::string& email) {
  // The same mutex covers consentRefused, the request log and the request count.
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->signInUser = email;
}

void DriveEmulator::SetConsentRefused(bool refused) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->consentRefused = refused;
}

void DriveEmulator::SetAccessTokenLifetime(std::chrono::seconds lifetime) { state_->oauth.SetAccessTokenLifetime(lifetime); }
void DriveEmulator::ExpireAccessTokens() { state_->oauth.ExpireAccessTokens(); }
bool DriveEmulator::RevokeToken(const std::string& token) { return state_->oauth.Revoke(token); }

namespace {
// Sets what the fault kinds have in common; the caller fills in the fields its kind needs before
// handing the fault to Add. The number Add returns is the one FaultHits takes.
Fault NewFault(FaultKind kind, const FaultMatch& match, int count) {
  Fault fault;
  fault.kind = kind;
  fault.match = match;
  fault.remaining = count;
  return fault;
}
}  // namespace

int DriveEmulator::FailWithStatus(const FaultMatch& match, int status, const std::string& reason, int count) {
  Fault fault = NewFault(FaultKind::Status, match, count);
  fault.status = status;
  fault.reason = reason;
  return state_->faults.Add(fault);
}

int DriveEmulator::DropAfterBodyBytes(const FaultMatch& match, uint64_t bytes, int count) {
  Fault fault = NewFault(FaultKind::Drop, match, count);
  fault.bytes = bytes;
  return state_->faults.Add(fault);
}

int DriveEmulator::ResetAfterBodyBytes(const FaultMatch& match, uint64_t bytes, int count) {
  Fault fault = NewFault(FaultKind::Reset, match, count);
  fault.bytes = bytes;
  return state_->faults.Add(fault);
}

int DriveEmulator::Stall(const FaultMatch& match, std::chrono::milliseconds duration, int count) {
  Fault fault = NewFault(FaultKind::Stall, match, count);
  fault.duration = duration;
  return state_->faults.Add(fault);
}

int DriveEmulator::CloseBeforeAnswer(const FaultMatch& match, int count) {
  return state_->faults.Add(NewFault(FaultKind::Close, match, count));
}

int DriveEmulator::AnswerWithBody(const FaultMatch& match, int status, const std::string& body,
                                  const std::string& contentType, int count) {
  Fault fault = NewFault(FaultKind::Body, match, count);
  fault.status = status;
  fault.body = body;
  fault.contentType = contentType;
  return state_->faults.Add(fault);
}

int DriveEmulator::RedirectTo(const FaultMatch& match, int status, const std::string& location, int count) {
  Fault fault = NewFault(FaultKind::Redirect, match, count);
  fault.status = status;
  fault.location = location;
  return state_->faults.Add(fault);
}

int DriveEmulator::AnswerChunked(const FaultMatch& match, int count) {
  return state_->faults.Add(NewFault(FaultKind::Chunked, match, count));
}

int DriveEmulator::CutChunkedAfterBodyBytes(const FaultMatch& match, uint64_t bytes, bool reset, int count) {
  Fault fault = NewFault(reset ? FaultKind::ChunkedReset : FaultKind::ChunkedDrop, match, count);
  fault.bytes = bytes;
  return state_->faults.Add(fault);
}

int DriveEmulator::AnnounceLength(const FaultMatch& match, uint64_t length, int count) {
  Fault fault = NewFault(FaultKind::LongLength, match, count);
  // Here bytes holds the length to announce, not a position in the body as for the drop, reset and
  // pause faults.
  fault.bytes = length;
  return state_->faults.Add(fault);
}

int DriveEmulator::PauseAfterBodyBytes(const FaultMatch& match, uint64_t bytes, std::function<void()> whilePaused,
                                       int count) {
  Fault fault = NewFault(FaultKind::Pause, match, count);
  fault.bytes = bytes;
  fault.whilePaused = std::move(whilePaused);
  return state_->faults.Add(fault);
}

int DriveEmulator::RequireDigest(const FaultMatch& match, const std::string& user, const std::string& password, int count) {
  Fault fault = NewFault(FaultKind::Digest, match, count);
  fault.user = user;
  fault.password = password;
  // Each fault gets its own nonce, 16 bytes written as 32 hex digits. It is kept in the fault
  // because DigestAuthorizes has to compare against the same nonce the challenge carried.
  unsigned char random[16];
  RAND_bytes(random, sizeof random);
  fault.nonce = ToHex(random, sizeof random);
  return state_->faults.Add(fault);
}

int DriveEmulator::ChallengeWith(const FaultMatch& match, const std::string& challenge, int count) {
  Fault fault = NewFault(FaultKind::Challenge, match, count);
  fault.challenge = challenge;
  return state_->faults.Add(fault);
}

int DriveEmulator::ServeCertificate(ServerCertificate certificate, int count) {
  // The match stays empty because a handshake comes before any request, so there is no path or
  // method to compare yet.
  Fault fault = NewFault(FaultKind::Certificate, FaultMatch{}, count);
  fault.certificate = certificate;
  return state_->faults.Add(fault);
}

int DriveEmulator::FaultHits(int fault) const { return state_->faults.Hits(fault); }

std::vector<LoggedRequest> DriveEmulator::RequestLog() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // Returns a copy made under the lock, so the caller's list does not change while requests come
  // in.
  return {state_->log.begin(), state_->log.end()};
}

uint64_t DriveEmulator::RequestCount() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->requestCount;
}

void DriveEmulator::ClearRequestLog() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // Log and count are reset under one lock, so no holder of the mutex sees an empty log with the
  // old count.
  state_->log.clear();
  state_->requestCount = 0;
}

}  // namespace nf::emu
