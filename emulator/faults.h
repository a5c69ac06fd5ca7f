// Faults a test asked for: each applies to a bounded number of matching requests (or handshakes) and
// counts how often it was hit.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "emulator/drive_emulator.h"

namespace nf::emu {

enum class FaultKind {
  Status, Drop, Reset, Stall, Close, Digest, Certificate, Chunked, ChunkedDrop, ChunkedReset, Body, LongLength, Pause,
  Challenge, Redirect
};

struct Fault {
  int id = 0;
  FaultKind kind = FaultKind::Status;
  FaultMatch match;
  int remaining = 1;
  int hits = 0;
  int status = 0;
  std::string reason;
  std::string body;         // Body: the answer's text
  std::string contentType;  // Body: its type
  std::string challenge;    // Challenge: the WWW-Authenticate value
  std::string location;     // Redirect: where to
  uint64_t bytes = 0;        // Drop, Reset, chunked cuts, Pause: after these; LongLength: the length announced
  std::function<void()> whilePaused;  // Pause
  std::chrono::milliseconds duration{0};
  std::string user, password, nonce;
  ServerCertificate certificate = ServerCertificate::Trusted;
};

class FaultTable {
 public:
  int Add(Fault fault);
  int Hits(int id) const;
  // The first answer fault (status, drop, reset, stall, close) for the request, counted as hit.
  std::optional<Fault> TakeAnswerFault(const std::string& method, const std::string& path);
  // For an upload: the answer fault that would come first when it is a drop or a reset, counted as hit.
  // Such a fault cuts the upload's body after its bytes, and nothing is stored.
  std::optional<Fault> TakeUploadCut(const std::string& method, const std::string& path);
  // The Digest guard over the request, if any; not counted.
  std::optional<Fault> DigestGuard(const std::string& method, const std::string& path) const;
  void CountChallenge(int id);
  void CountAcceptance(int id);
  std::optional<ServerCertificate> TakeCertificate();

 private:
  static bool Matches(const Fault& fault, const std::string& method, const std::string& path);
  mutable std::mutex mutex_;
  std::vector<Fault> faults_;
  int nextId_ = 1;
};

}  // namespace nf::emu
