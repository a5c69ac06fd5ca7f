/*
 * Keeps a list of faults under one mutex and decides which of them a request or handshake runs
 * into. Entries are searched in the order they were added and stay in the list when used up, so
 * their hit counts can still be read. The lookups return copies; later counting goes by id.
 */
#include "emulator/faults.h"

namespace nf::emu {

// An empty method fits any method, and the path is a prefix: /drive also matches /drive/v2/files.
bool FaultTable::Matches(const Fault& fault, const std::string& method, const std::string& path) {
  return fault.remaining > 0 && (fault.match.method.empty() || fault.match.method == method) &&
         path.rfind(fault.match.path, 0) == 0;
}

int FaultTable::Add(Fault fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  fault.id = nextId_++;
  faults_.push_back(fault);
  return fault.id;
}

int FaultTable::Hits(int id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Fault& fault : faults_) {
    if (fault.id == id) return fault.hits;
  }
  return 0;
}

std::optional<Fault> FaultTable::TakeAnswerFault(const std::string& method, const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Fault& fault : faults_) {
    if (fault.kind == FaultKind::Digest || fault.kind == FaultKind::Certificate) continue;
    if (!Matches(fault, method, path)) continue;
    --fault.remaining;
    ++fault.hits;
    return fault;
  }
  return std::nullopt;
}

std::optional<Fault> FaultTable::TakeUploadCut(const std::string& method, const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Fault& fault : faults_) {
    if (fault.kind == FaultKind::Digest || fault.kind == FaultKind::Certificate) continue;
    if (!Matches(fault, method, path)) continue;
    // An earlier fault of another kind takes precedence over a later cut. It is left uncounted
    // here, so TakeAnswerFault can still find it.
    if (fault.kind != FaultKind::Drop && fault.kind != FaultKind::Reset) return std::nullopt;
    --fault.remaining;
    ++fault.hits;
    return fault;
  }
  return std::nullopt;
}

std::optional<Fault> FaultTable::DigestGuard(const std::string& method, const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Fault& fault : faults_) {
    if (fault.kind == FaultKind::Digest && Matches(fault, method, path)) return fault;
  }
  return std::nullopt;
}

void FaultTable::CountChallenge(int id) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Fault& fault : faults_) {
    if (fault.id == id) ++fault.hits;
  }
}

// A Digest guard is used up by acceptances, not by challenges, so it can be hit more often than
// its remaining count at the start.
void FaultTable::CountAcceptance(int id) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Fault& fault : faults_) {
    if (fault.id == id) --fault.remaining;
  }
}

std::optional<ServerCertificate> FaultTable::TakeCertificate() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Fault& fault : faults_) {
    if (fault.kind != FaultKind::Certificate || fault.remaining <= 0) continue;
    --fault.remaining;
    ++fault.hits;
    return fault.certificate;
  }
  return std::nullopt;
}

}  // namespace nf::emu
