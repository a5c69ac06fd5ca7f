// Download and upload of one large file through the WinHTTP stand-in and through the curl program,
// against the same emulator URLs: throughput of each, their ratio, and our peak resident memory.
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "emulator/client_config.h"
#include "emulator/drive_emulator.h"
#include "platform/base/utf.h"
#include "platform/kernel/kernel.h"
#include "platform/winhttp/winhttp.h"

namespace {

using nf::bench::PeakRssKiB;
using nf::bench::ResetPeakRss;
using nf::bench::Seconds;

constexpr const char* kUser = "bench@example.com";

constexpr nf::cli::Program kProgram{
    "bench_transfer",
    "usage: bench_transfer [MiB]\n"
    "  Downloads and uploads one file of MiB (1 to 2048, default 256) through the WinHTTP stand-in and\n"
    "  through curl against the emulator, and prints the throughput of each and our peak memory.\n"
    "  Its files live in a folder under $TMPDIR that goes at the end and on SIGINT or SIGTERM.\n"
    "  --help       this text\n"
    "  --version    the program's version\n"};

struct Request {
  HINTERNET session = nullptr, connection = nullptr, request = nullptr;
  Request(const char* verb, const std::string& object, const std::string& token) {
    session = WinHttpOpen(u"KavroShareReview 1.0", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, nullptr, nullptr, 0);
    connection = WinHttpConnect(session, u"www.googleapis.com", 443, 0);
    request = WinHttpOpenRequest(connection, nf::Utf8ToUtf16(verb).c_str(), nf::Utf8ToUtf16(object).c_str(), nullptr,
                                 nullptr, nullptr, WINHTTP_FLAG_SECURE);
    std::u16string header = nf::Utf8ToUtf16("Authorization: Bearer " + token);
    WinHttpAddRequestHeaders(request, header.c_str(), static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD);
  }
  ~Request() {
    WinHttpCloseHandle(connection);
    WinHttpCloseHandle(session);
    WinHttpCloseHandle(request);
  }
};

// As the module reads an answer into a file: 1024-byte reads until a short one.
bool DownloadWithStandIn(const std::string& id, const std::string& token, uint64_t size) {
  Request r("GET", "/drive/v2/files/" + id + "?alt=media", token);
  if (!WinHttpSendRequest(r.request, nullptr, 0, nullptr, 0, 0, 0) || !WinHttpReceiveResponse(r.request, nullptr)) return false;
  FILE* sink = std::fopen("/dev/null", "wb");
  char buffer[1024];
  uint64_t total = 0;
  DWORD read = 0;
  do {
    if (!WinHttpReadData(r.request, buffer, sizeof buffer, &read)) break;
    std::fwrite(buffer, 1, read, sink);
    total += read;
  } while (read == sizeof buffer);
  std::fclose(sink);
  return total == size;
}

// As the module sends a file: 4096-byte chunks read from the file and written one by one.
bool UploadWithStandIn(const std::string& id, const std::string& token, const std::string& path, uint64_t size) {
  Request r("PUT", "/upload/drive/v2/files/" + id + "?uploadType=media", token);
  WinHttpSendRequest(r.request, nullptr, 0, nullptr, 0, static_cast<DWORD>(size), 0);
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char chunk[4096];
  size_t n = 0;
  bool ok = true;
  while (ok && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    DWORD written = 0;
    ok = WinHttpWriteData(r.request, chunk, static_cast<DWORD>(n), &written) && written == n;
  }
  std::fclose(file);
  DWORD status = 0, length = sizeof status;
  return ok && WinHttpReceiveResponse(r.request, nullptr) &&
         WinHttpQueryHeaders(r.request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, nullptr, &status, &length, nullptr) &&
         status == 200;
}

void Report(const char* direction, uint64_t size, double ours, double curl, long peakKiB) {
  double mb = static_cast<double>(size) / 1e6;
  std::printf("%-9s stand-in %8.1f MB/s   curl %8.1f MB/s   ratio %.2f   peak RSS %.1f MiB\n", direction, mb / ours,
              mb / curl, curl / ours, peakKiB / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  // Each figure as soon as it is known, also into a file or a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  uint64_t mib = 0;
  if (std::optional<int> status = nf::bench::ParseSizeCommandLine(kProgram, argc, argv, &mib)) return *status;
  uint64_t size = mib * 1024 * 1024;
  nf::bench::RunFolder folder;
  if (!folder.valid()) return 1;
  std::vector<nf::emu::OAuthClient> clients = nf::emu::LoadClientsFromConf(NF_BENCH_CONF);
  nf::emu::DriveEmulator emulator(clients);
  if (clients.empty() || !emulator.Start()) {
    std::cerr << "bench_transfer: cannot start the emulator\n";
    return 1;
  }
  emulator.AddUser(kUser, "Bench");
  std::string root = emulator.RootFolderId(kUser);
  std::string token = emulator.IssueTokens(kUser, clients.front().clientId).accessToken;
  std::string downloadId = emulator.AddPatternFile(kUser, root, "down.bin", "application/octet-stream", size, 5);
  std::string uploadId = emulator.AddFile(kUser, root, "up.bin", "application/octet-stream", "");
  nf::SetWinHttpConnectTo(emulator.ConnectToMap());
  nf::SetWinHttpCaBundle(emulator.CaFile());

  // Files the curl program reads: the token header (kept off its command line) and the upload body.
  std::string headerFile = folder.Sub("header");
  std::string bodyFile = folder.Sub("body");
  if (!nf::bench::WriteOwnerOnlyFile(headerFile, "Authorization: Bearer " + token + "\n") ||
      !nf::bench::WritePatternFile(bodyFile, size, 11)) {
    std::cerr << "bench_transfer: cannot write the files for curl in " << folder.path() << "\n";
    return 1;
  }
  auto curl = [&](const std::vector<std::string>& arguments) {
    return nf::bench::RunCurl(emulator.CaFile(), emulator.Port(), headerFile, arguments);
  };
  std::string base = "https://www.googleapis.com";

  std::printf("%llu MiB each way, emulator on 127.0.0.1:%d\n", static_cast<unsigned long long>(mib), emulator.Port());
  bool ok = true, step = true;
  ResetPeakRss();
  double oursDown = Seconds([&] { return DownloadWithStandIn(downloadId, token, size); }, &step);
  long peakDown = PeakRssKiB();
  ok = ok && step;
  double curlDown = Seconds([&] { return curl({base + "/drive/v2/files/" + downloadId + "?alt=media"}); }, &step);
  ok = ok && step;
  ResetPeakRss();
  double oursUp = Seconds([&] { return UploadWithStandIn(uploadId, token, bodyFile, size); }, &step);
  long peakUp = PeakRssKiB();
  ok = ok && step && emulator.GetFile(uploadId)->size == size;
  double curlUp = Seconds([&] {
    return curl({"-X", "PUT", "-T", bodyFile, base + "/upload/drive/v2/files/" + uploadId + "?uploadType=media"});
  }, &step);
  ok = ok && step;

  Report("download", size, oursDown, curlDown, peakDown);
  Report("upload", size, oursUp, curlUp, peakUp);
  std::printf("(ratio: stand-in throughput / curl throughput; peak RSS of this process, emulator included)\n");
  emulator.Stop();
  if (!ok) std::fprintf(stderr, "bench_transfer: a transfer failed\n");
  return ok ? 0 : 1;
}
