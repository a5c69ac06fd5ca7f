// Google's OAuth 2.0 and Drive v2 on loopback, over HTTPS with a test CA of its own, for tests, the demo
// and the drive-emulator program. Clients reach it under Google's real host names through a connect-to
// map (curl --connect-to syntax) and trust it through CaFile().
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "emulator/client_config.h"
#include "emulator/content.h"
#include "emulator/test_ca.h"

namespace nf::emu {

inline constexpr const char* kApiHost = "www.googleapis.com";
inline constexpr const char* kAuthHost = "accounts.google.com";
inline constexpr const char* kOAuthHost = "oauth2.googleapis.com";  // token and revocation endpoints
// The header in which the sign-in relay answers with the whole redirect address it received.
inline constexpr const char* kRelayAddressHeader = "X-Relay-Address";
inline constexpr const char* kFolderMimeType = "application/vnd.google-apps.folder";

struct FileOptions {
  bool trashed = false;
  bool hidden = false;
  std::string modifiedDate;  // RFC 3339, e.g. "2024-01-15T10:30:00.000Z"; empty: now
  // Accounts other than the owner that may read the file by its ID (it stays in the owner's drive).
  std::vector<std::string> sharedWith;
  // An item of a shared drive: it has no owner, so its answers carry no "owners" or "ownerNames".
  bool noOwner = false;
  // Folders besides parentId that hold the item too (a Drive item may have several parents); it lists in
  // each of them.
  std::vector<std::string> moreParents;
};

struct FileInfo {
  std::string id;
  std::string title;
  std::string mimeType;
  std::vector<std::string> parents;
  bool trashed = false;
  bool hidden = false;
  std::string ownerEmail;
  std::string modifiedDate;
  uint64_t size = 0;
  uint64_t version = 0;
};

struct TokenPair {
  std::string accessToken;
  std::string refreshToken;
};

// Which requests a fault applies to: empty fields match anything; path is a prefix of the request path.
struct FaultMatch {
  std::string method;
  std::string path;
};

struct LoggedRequest {
  std::string method;
  std::string host;
  std::string path;
  std::string query;                     // with the values of tokens, codes and secrets replaced
  std::vector<std::string> headerNames;  // names only
  uint64_t bodyLength = 0;
  int status = 0;
};

class DriveEmulator {
 public:
  explicit DriveEmulator(std::vector<OAuthClient> clients = {});
  ~DriveEmulator();
  DriveEmulator(const DriveEmulator&) = delete;
  DriveEmulator& operator=(const DriveEmulator&) = delete;

  // Makes the CA and certificates, writes the CA file and listens on 127.0.0.1 (port 0: a free one); false
  // when the port is in use or out of range.
  bool Start(int port = 0);
  void Stop();
  int Port() const;
  std::vector<std::string> HostNames() const;
  std::string ConnectToMap() const;  // for NF_WINHTTP_CONNECT_TO and curl --connect-to
  std::string CaFile() const;

  void AddClient(OAuthClient client);

  // Accounts and their drives.
  void AddUser(const std::string& email, const std::string& displayName);
  std::string RootFolderId(const std::string& email) const;
  std::string AddFolder(const std::string& email, const std::string& parentId, const std::string& title,
                        const FileOptions& options = {});
  std::string AddFile(const std::string& email, const std::string& parentId, const std::string& title,
                      const std::string& mimeType, std::string content, const FileOptions& options = {});
  // A file of the given size whose bytes are FillPattern(seed, ...).
  std::string AddPatternFile(const std::string& email, const std::string& parentId, const std::string& title,
                             const std::string& mimeType, uint64_t size, uint32_t seed,
                             const FileOptions& options = {});
  std::optional<FileInfo> GetFile(const std::string& id) const;
  std::vector<FileInfo> Children(const std::string& folderId) const;
  std::optional<std::string> ReadFile(const std::string& id) const;
  // Every item the account owns, in the order they were added.
  std::vector<FileInfo> FilesOwnedBy(const std::string& email) const;
  std::string FileSha256(const std::string& id) const;
  bool SetTrashed(const std::string& id, bool trashed);
  // The item's answers name this selfLink (another host's, say) instead of its own; empty: its own again.
  bool SetSelfLink(const std::string& id, const std::string& selfLink);
  // The file becomes of another kind on Drive, as when Drive converts it: it keeps its ID and content (a
  // PDF turned into a Google document gives that content back as its PDF export), and takes the title
  // when one is given.
  bool SetMimeType(const std::string& id, const std::string& mimeType, const std::string& title = "");

  // OAuth without a browser: a code as the authorisation endpoint would give it (redirect empty: the
  // client's first one; challenge empty: no PKCE; offline: asked with access_type=offline, so that its
  // exchange gives a refresh token), or tokens straight away (with a refresh token).
  std::string IssueAuthCode(const std::string& email, const std::string& clientId, std::string redirectUri = "",
                            const std::string& codeChallenge = "", const std::string& challengeMethod = "S256",
                            bool offline = true);
  TokenPair IssueTokens(const std::string& email, const std::string& clientId);
  // Who signs in at the authorisation endpoint (default: the first user), and whether they refuse.
  void SetSignInUser(const std::string& email);
  void SetConsentRefused(bool refused);
  void SetAccessTokenLifetime(std::chrono::seconds lifetime);
  void ExpireAccessTokens();
  // As the revocation endpoint does: the token's whole grant ends, its refresh token and all the access
  // tokens issued with it; false when the token is unknown, expired or already revoked.
  bool RevokeToken(const std::string& token);

  // Faults, each for count requests (or handshakes); the result names it for FaultHits.
  int FailWithStatus(const FaultMatch& match, int status, const std::string& reason, int count = 1);
  int DropAfterBodyBytes(const FaultMatch& match, uint64_t bytes, int count = 1);   // FIN after the bytes
  int ResetAfterBodyBytes(const FaultMatch& match, uint64_t bytes, int count = 1);  // RST after the bytes
  int Stall(const FaultMatch& match, std::chrono::milliseconds duration, int count = 1);
  int CloseBeforeAnswer(const FaultMatch& match, int count = 1);
  // Answers with this status and body instead of what the request would get.
  int AnswerWithBody(const FaultMatch& match, int status, const std::string& body,
                     const std::string& contentType = "application/json; charset=UTF-8", int count = 1);
  // Answers with a redirect status and this Location (absolute or relative) instead.
  int RedirectTo(const FaultMatch& match, int status, const std::string& location, int count = 1);
  // The answer's body goes out in chunks, without a Content-Length.
  int AnswerChunked(const FaultMatch& match, int count = 1);
  // In chunks, and the connection ends after the bytes: a FIN, or with reset an RST.
  int CutChunkedAfterBodyBytes(const FaultMatch& match, uint64_t bytes, bool reset, int count = 1);
  // Announces this Content-Length, sends the real body and closes (FIN): a large length costs no data.
  int AnnounceLength(const FaultMatch& match, uint64_t length, int count = 1);
  // Sends the bytes, runs whilePaused on the server's thread and then sends the rest.
  int PauseAfterBodyBytes(const FaultMatch& match, uint64_t bytes, std::function<void()> whilePaused, int count = 1);
  // Digest authentication on matching requests until count of them have been let through.
  int RequireDigest(const FaultMatch& match, const std::string& user, const std::string& password, int count = 1);
  // A 401 whose WWW-Authenticate header is the given challenge text.
  int ChallengeWith(const FaultMatch& match, const std::string& challenge, int count = 1);
  int ServeCertificate(ServerCertificate certificate, int count = 1);
  int FaultHits(int fault) const;

  // The latest requests, oldest first (at most kRequestLogLimit), and how many came since start or the
  // last clearing; a long run keeps its count, not every request.
  static constexpr size_t kRequestLogLimit = 256;
  std::vector<LoggedRequest> RequestLog() const;
  uint64_t RequestCount() const;
  void ClearRequestLog();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace nf::emu
