// Download and upload of one large file through the WinHTTP stand-in and through the curl program,
// against the same emulator URLs: throughput of each, their ratio, and the resident memory our side adds.
// The emulator runs in a process of its own, so the memory is this program's alone.
#include <cJSON.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/base/utf.h"
#include "platform/kernel/kernel.h"
#include "platform/winhttp/winhttp.h"

namespace {

constexpr nf::cli::Program kProgram{
    "bench_transfer",
    "usage: bench_transfer [--series | MiB]\n"
    "  Downloads and uploads one file of MiB (1 to 2048, default 256) through the WinHTTP stand-in and\n"
    "  through curl against the emulator (a process of its own), and prints the throughput of each and\n"
    "  the resident memory the stand-in's transfer adds to this process.\n"
    "  Its files live in a folder under $TMPDIR that goes at the end and on SIGINT or SIGTERM.\n"
    "  --series     files of 16, 256 and 1024 MiB, one after the other: the memory must not grow with them\n"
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

// One small exchange, so that what the first one loads (the CA file, TLS state) does not count as
// memory a transfer adds.
bool WarmUp(const std::string& token) {
  Request r("GET", "/drive/v2/about", token);
  if (!WinHttpSendRequest(r.request, nullptr, 0, nullptr, 0, 0, 0) || !WinHttpReceiveResponse(r.request, nullptr)) return false;
  char buffer[1024];
  DWORD read = 0;
  do {
    if (!WinHttpReadData(r.request, buffer, sizeof buffer, &read)) return false;
  } while (read > 0);
  return true;
}

// Drive's answer to an upload: the file's resource, with the size it now has.
bool AnswerGivesSize(HINTERNET request, uint64_t size) {
  std::string answer;
  char buffer[1024];
  DWORD read = 0;
  do {
    if (!WinHttpReadData(request, buffer, sizeof buffer, &read)) return false;
    answer.append(buffer, read);
  } while (read > 0);
  cJSON* json = cJSON_Parse(answer.c_str());
  const cJSON* fileSize = cJSON_GetObjectItem(json, "fileSize");
  bool same = cJSON_IsString(fileSize) && std::to_string(size) == fileSize->valuestring;
  cJSON_Delete(json);
  return same;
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
         status == 200 && AnswerGivesSize(r.request, size);
}

void Report(const char* direction, uint64_t size, int rounds, const nf::bench::SideBySide& figures) {
  double mb = static_cast<double>(size) / 1e6;
  std::printf("%-9s %5llu MiB   stand-in %8.1f MB/s   curl %8.1f MB/s   ratio %.2f   RSS +%.1f MiB during it   (best of %d)\n",
              direction, static_cast<unsigned long long>(size >> 20), mb / figures.ours, mb / figures.curl,
              figures.curl / figures.ours, figures.addedKiB / 1024.0, rounds);
}

}  // namespace

int main(int argc, char** argv) {
  // Each figure as soon as it is known, also into a file or a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<uint64_t> sizes;
  if (std::optional<int> status = nf::bench::ParseSizeCommandLine(kProgram, argc, argv, &sizes)) return *status;
  nf::bench::RunFolder folder;
  if (!folder.valid()) return 1;
  std::vector<std::string> extra;
  for (uint64_t mib : sizes) extra.insert(extra.end(), {"--pattern-file", std::to_string(mib)});
  nf::bench::EmulatorProcess emulator;
  if (!emulator.Start(NF_BENCH_CONF, extra)) {
    std::cerr << "bench_transfer: cannot start the emulator\n";
    return 1;
  }
  const std::string& token = emulator.Token();
  nf::SetWinHttpConnectTo(emulator.ConnectToMap());
  nf::SetWinHttpCaBundle(emulator.CaFile());

  // Files the curl program reads: the token header (kept off its command line) and the upload body.
  std::string headerFile = folder.Sub("header");
  std::string bodyFile = folder.Sub("body");
  if (!nf::bench::WriteOwnerOnlyFile(headerFile, "Authorization: Bearer " + token + "\n")) {
    std::cerr << "bench_transfer: cannot write the files for curl in " << folder.path() << "\n";
    return 1;
  }
  auto curl = [&](const std::vector<std::string>& arguments) {
    return nf::bench::RunCurl(emulator.CaFile(), emulator.Port(), headerFile, "/dev/null", arguments);
  };
  std::string base = "https://www.googleapis.com";

  std::string list;
  for (uint64_t mib : sizes) list += (list.empty() ? "" : ", ") + std::to_string(mib);
  std::printf("%s MiB each way, emulator on 127.0.0.1:%d in a process of its own\n", list.c_str(), emulator.Port());
  bool ok = WarmUp(token);
  for (uint64_t mib : sizes) {
    uint64_t size = mib * 1024 * 1024;
    // Downloaded, then replaced by the upload.
    std::string id = emulator.Printed("pattern file of " + std::to_string(mib) + " MiB: ");
    if (!nf::bench::WritePatternFile(bodyFile, size, 11)) {
      std::cerr << "bench_transfer: cannot write the files for curl in " << folder.path() << "\n";
      return 1;
    }
    int rounds = nf::bench::RoundsFor(mib);
    nf::bench::SideBySide down = nf::bench::Compare(
        rounds, [&] { return DownloadWithStandIn(id, token, size); },
        [&] { return curl({base + "/drive/v2/files/" + id + "?alt=media"}); });
    nf::bench::SideBySide up = nf::bench::Compare(
        rounds, [&] { return UploadWithStandIn(id, token, bodyFile, size); },
        [&] { return curl({"-X", "PUT", "-T", bodyFile, base + "/upload/drive/v2/files/" + id + "?uploadType=media"}); });
    ok = ok && down.ok && up.ok;
    Report("download", size, rounds, down);
    Report("upload", size, rounds, up);
  }
  std::printf("(ratio: stand-in throughput / curl throughput; RSS: this process's peak during the transfer over\n"
              " what it held before)\n");
  nf::ResetWinHttpSettings();
  emulator.Stop();
  if (!ok) std::fprintf(stderr, "bench_transfer: a transfer failed\n");
  return ok ? 0 : 1;
}
