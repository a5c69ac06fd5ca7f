// The module's Drive commands against the emulator: a 10,000-item folder listing (10 pages of 1,000)
// parsed and filed, with our parser's time beside cJSON_Parse alone on the same text; and a download
// and an upload through the transfer commands beside the curl program on the same addresses.
// Usage: bench_drive [MiB]   (default 256)
#include <cJSON.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "bench/bench_support.h"
#include "cloud/drive/drive_api.h"
#include "cloud/drive/drive_commands.h"
#include "cloud/drive/file_transfer.h"
#include "cloud/drive/folder_listing.h"
#include "cloud/http/http_url.h"
#include "cloud/http/head_helpers.h"
#include "cloud/http/rpc_command.h"
#include "core/app.h"
#include "core/first_use.h"
#include "core/host_call.h"
#include "core/plugin_entry.h"
#include "emulator/client_config.h"
#include "emulator/drive_emulator.h"
#include "host/reference_host.h"
#include "platform/base/utf.h"
#include "platform/winhttp/winhttp.h"

namespace {

using nf::bench::PeakRssKiB;
using nf::bench::ResetPeakRss;
using nf::bench::Seconds;
namespace fs = std::filesystem;

constexpr const char* kUser = "bench@example.com";

// One listing page's text, as the listing command receives it.
class PageTextCmd : public CHttpRPCCommand {
 public:
  PageTextCmd(CHttpUrl* url, std::u16string token) : CHttpRPCCommand(url), token_(std::move(token)) {}
  void Execute() override { RunRpcRequest(*this, kRequestGetWithQuery, BearerHeader(token_), &text); }
  std::u16string text;

 private:
  std::u16string token_;
};

void ReportTransfer(const char* direction, uint64_t size, double ours, double curl, long peakKiB, long baseKiB) {
  double mb = static_cast<double>(size) / 1e6;
  std::printf("%-9s commands %8.1f MB/s   curl %8.1f MB/s   ratio %.2f   peak RSS %.1f MiB (+%.1f MiB during it)\n",
              direction, mb / ours, mb / curl, curl / ours, peakKiB / 1024.0, (peakKiB - baseKiB) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 256;
  uint64_t size = mib * 1024 * 1024;
  fs::path scratch = fs::temp_directory_path() / ("nf-bench-" + std::to_string(::getpid()));
  fs::create_directories(scratch);

  auto clients = nf::emu::LoadClientsFromConf(NF_BENCH_CONF);
  nf::emu::DriveEmulator emulator(clients);
  if (!emulator.Start()) return 1;
  emulator.AddUser(kUser, "Bench");
  std::string root = emulator.RootFolderId(kUser);
  std::string folder = emulator.AddFolder(kUser, root, "Ten thousand");
  for (int i = 0; i < 10000; ++i) {
    emulator.AddFile(kUser, folder, "file " + std::to_string(i) + ".pdf", "application/pdf", "");
  }
  nf::SetWinHttpConnectTo(emulator.ConnectToMap());
  nf::SetWinHttpCaBundle(emulator.CaFile());

  nf::host::HostOptions options;
  options.profileFolder = (scratch / "profile").string();
  auto host = std::make_unique<nf::host::ReferenceHost>(options);
  host->AttachInProcess(&PlugInMain, &KavroGetPluginSDKVersion, [] {
    nf::GetFirstUseObjects().DestroyAll();
    g_hftManager = nullptr;
  });
  if (!host->Start()) return 1;
  std::string token = emulator.IssueTokens(kUser, clients.front().clientId).accessToken;
  std::u16string token16 = nf::Utf8ToUtf16(token);

  // Listing: every page fetched, parsed and filed.
  DriveFolderCache cache;
  bool ok = true, step = true;
  double listing = Seconds([&] { return FetchFolderPages(nf::Utf8ToUtf16(folder), token16, cache); }, &step);
  ok = ok && step && cache[nf::Utf8ToUtf16(folder)].size() == 10000;
  std::printf("listing   %zu items in %.3f s: %.0f items/s (10 pages of 1,000)\n", cache[nf::Utf8ToUtf16(folder)].size(),
              listing, 10000 / listing);

  // Parser alone against cJSON alone, on the text of the first page.
  CHttpUrl pageUrl(FolderListingUrl(nf::Utf8ToUtf16(folder)).c_str());
  PageTextCmd page(&pageUrl, token16);
  page.Execute();
  std::string utf8 = nf::Utf16ToUtf8(page.text);
  constexpr int kRounds = 20;
  double ours = Seconds([&] {
    for (int i = 0; i < kRounds; ++i) {
      DriveFolderCache parsed;
      CGoogleDocsGetSubDircetoryCmd command(nullptr, u"");
      command.m_folderCache = &parsed;
      if (!command.ParseResponse(page.text)) return false;
    }
    return true;
  }, &step);
  ok = ok && step;
  double plain = Seconds([&] {
    for (int i = 0; i < kRounds; ++i) {
      cJSON* tree = cJSON_Parse(utf8.c_str());
      if (!tree) return false;
      cJSON_Delete(tree);
    }
    return true;
  }, &step);
  ok = ok && step;
  std::printf("parser    %.2f ms a page, cJSON_Parse alone %.2f ms: ratio %.2f\n", ours / kRounds * 1e3,
              plain / kRounds * 1e3, ours / plain);

  // Transfers through the commands, and the same with curl.
  std::string downloadId = emulator.AddPatternFile(kUser, root, "down.bin", "application/octet-stream", size, 5);
  std::string uploadId = emulator.AddFile(kUser, root, "up.bin", "application/octet-stream", "");
  std::string target = (scratch / "down.bin").string();
  std::string bodyFile = (scratch / "up.bin").string();
  nf::bench::WritePatternFile(bodyFile, size, 11);
  std::string headerFile = (scratch / "header").string();
  ok = ok && nf::bench::WriteOwnerOnlyFile(headerFile, "Authorization: Bearer " + token + "\n");
  std::string curl = nf::bench::CurlCommand(emulator.CaFile(), emulator.Port(), headerFile);
  std::string media = "https://www.googleapis.com/drive/v2/files/" + downloadId + "?alt=media";
  std::string upload = "https://www.googleapis.com/upload/drive/v2/files/" + uploadId + "?uploadType=media";

  ResetPeakRss();
  long baseDown = PeakRssKiB();
  double down = Seconds([&] {
    CHttpUrl url(nf::Utf8ToUtf16(media).c_str());
    CDownloadFileCmd command(&url, nf::Utf8ToUtf16(target), BearerHeader(token16));
    command.Execute();
    return !command.Failed();
  }, &step);
  long peakDown = PeakRssKiB();
  ok = ok && step;
  double curlDown = Seconds([&] { return std::system((curl + "'" + media + "'").c_str()) == 0; }, &step);
  ok = ok && step;
  ResetPeakRss();
  long baseUp = PeakRssKiB();
  double up = Seconds([&] {
    CHttpUrl url(nf::Utf8ToUtf16(upload).c_str());
    CUploadFileCmd command(&url, nf::Utf8ToUtf16(bodyFile));
    command.m_authHeader = BearerHeader(token16);
    command.Execute();
    return !command.Failed() && command.m_bytesSent == size;
  }, &step);
  long peakUp = PeakRssKiB();
  ok = ok && step;
  double curlUp = Seconds([&] { return std::system((curl + "-X PUT -T " + bodyFile + " '" + upload + "'").c_str()) == 0; }, &step);
  ok = ok && step;
  ReportTransfer("download", size, down, curlDown, peakDown, baseDown);
  ReportTransfer("upload", size, up, curlUp, peakUp, baseUp);
  std::printf("(ratio: our throughput / curl's; peak RSS of this process, emulator included)\n");

  host->Stop();
  host.reset();
  nf::ResetWinHttpSettings();
  emulator.Stop();
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  if (!ok) std::fprintf(stderr, "a step failed\n");
  return ok ? 0 : 1;
}
