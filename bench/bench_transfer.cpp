// Download and upload of one large file through the WinHTTP stand-in and through the curl program,
// against the same emulator URLs: throughput of each, their ratio, and our peak resident memory.
// Usage: bench_transfer [MiB]   (default 256)
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "emulator/client_config.h"
#include "emulator/drive_emulator.h"
#include "platform/base/utf.h"
#include "platform/kernel/kernel.h"
#include "platform/winhttp/winhttp.h"

namespace {

constexpr const char* kUser = "bench@example.com";

long PeakRssKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

double Seconds(const std::function<bool()>& run, bool* ok) {
  auto start = std::chrono::steady_clock::now();
  *ok = run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
  uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 256;
  uint64_t size = mib * 1024 * 1024;
  nf::emu::DriveEmulator emulator(nf::emu::LoadClientsFromConf(NF_BENCH_CONF));
  if (!emulator.Start()) {
    std::cerr << "cannot start the emulator\n";
    return 1;
  }
  emulator.AddUser(kUser, "Bench");
  std::string root = emulator.RootFolderId(kUser);
  std::string token = emulator.IssueTokens(kUser, nf::emu::LoadClientsFromConf(NF_BENCH_CONF).front().clientId).accessToken;
  std::string downloadId = emulator.AddPatternFile(kUser, root, "down.bin", "application/octet-stream", size, 5);
  std::string uploadId = emulator.AddFile(kUser, root, "up.bin", "application/octet-stream", "");
  nf::SetWinHttpConnectTo(emulator.ConnectToMap());
  nf::SetWinHttpCaBundle(emulator.CaFile());

  // Files the curl program reads: the token header (kept off its command line) and the upload body.
  std::string folder = emulator.CaFile().substr(0, emulator.CaFile().rfind('/'));
  std::string headerFile = folder + "/bench-header";
  int fd = ::open(headerFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string header = "Authorization: Bearer " + token + "\n";
  bool headerWritten = fd >= 0 && ::write(fd, header.data(), header.size()) == static_cast<ssize_t>(header.size());
  if (fd >= 0) ::close(fd);
  std::string bodyFile = folder + "/bench-body";
  {
    std::ofstream out(bodyFile, std::ios::binary);
    std::vector<char> block(1 << 20);
    for (uint64_t offset = 0; offset < size; offset += block.size()) {
      nf::emu::FillPattern(11, offset, block.data(), block.size());
      out.write(block.data(), static_cast<std::streamsize>(std::min<uint64_t>(block.size(), size - offset)));
    }
  }
  if (!headerWritten) return 1;
  std::string curl = "curl -sS -f -o /dev/null --cacert " + emulator.CaFile() + " --connect-to www.googleapis.com:443:127.0.0.1:" +
                     std::to_string(emulator.Port()) + " -H @" + headerFile + " ";
  std::string base = "https://www.googleapis.com";

  std::printf("%llu MiB each way, emulator on 127.0.0.1:%d\n", static_cast<unsigned long long>(mib), emulator.Port());
  bool ok = true, step = true;
  ResetPeakRss();
  double oursDown = Seconds([&] { return DownloadWithStandIn(downloadId, token, size); }, &step);
  long peakDown = PeakRssKiB();
  ok = ok && step;
  double curlDown = Seconds([&] { return std::system((curl + "'" + base + "/drive/v2/files/" + downloadId + "?alt=media'").c_str()) == 0; }, &step);
  ok = ok && step;
  ResetPeakRss();
  double oursUp = Seconds([&] { return UploadWithStandIn(uploadId, token, bodyFile, size); }, &step);
  long peakUp = PeakRssKiB();
  ok = ok && step && emulator.GetFile(uploadId)->size == size;
  double curlUp = Seconds([&] { return std::system((curl + "-X PUT -T " + bodyFile + " '" + base + "/upload/drive/v2/files/" + uploadId + "?uploadType=media'").c_str()) == 0; }, &step);
  ok = ok && step;

  Report("download", size, oursDown, curlDown, peakDown);
  Report("upload", size, oursUp, curlUp, peakUp);
  std::printf("(ratio: stand-in throughput / curl throughput; peak RSS of this process, emulator included)\n");
  std::remove(bodyFile.c_str());
  std::remove(headerFile.c_str());
  emulator.Stop();
  if (!ok) std::fprintf(stderr, "a transfer failed\n");
  return ok ? 0 : 1;
}
