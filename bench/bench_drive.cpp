// The module's Drive commands against the emulator: a 10,000-item folder listing (10 pages of 1,000)
// parsed and filed, with our parser's time beside cJSON_Parse alone on the same text; and a download
// and an upload through the transfer commands beside the curl program on the same addresses, with the
// resident memory each adds. The emulator runs in a process of its own, so the memory is the module's.
#include <cJSON.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/linked_host.h"
#include "cloud/drive/drive_api.h"
#include "cloud/drive/drive_commands.h"
#include "cloud/drive/file_transfer.h"
#include "cloud/drive/folder_listing.h"
#include "cloud/http/head_helpers.h"
#include "cloud/http/http_url.h"
#include "cloud/http/rpc_command.h"
#include "core/host/host_call.h"
#include "core/lifecycle/app.h"
#include "host/reference_host.h"
#include "platform/base/utf.h"
#include "tests/support/in_process/attach_linked_module.h"
#include "platform/dpapi/dpapi.h"
#include "platform/kernel/kernel.h"
#include "platform/winhttp/winhttp.h"

namespace {

using nf::bench::Seconds;

constexpr nf::cli::Program kProgram{
    "bench_drive",
    "usage: bench_drive [--series | MiB]\n"
    "  Lists a folder of 10,000 items, and downloads and uploads one file of MiB (1 to 2048, default 256),\n"
    "  through the module's Drive commands against the emulator (a process of its own), beside cJSON and\n"
    "  curl, and prints the resident memory each transfer adds to this process.\n"
    "  Its files live in a folder under $TMPDIR that goes at the end and on SIGINT or SIGTERM.\n"
    "  --series     files of 16, 256 and 1024 MiB, one after the other: the memory must not grow with them\n"
    "  --help       this text\n"
    "  --version    the program's version\n"};

// One listing page's text, as the listing command receives it.
class PageTextCmd : public CHttpRPCCommand {
 public:
  PageTextCmd(CHttpUrl* url, std::u16string token) : CHttpRPCCommand(url), token_(std::move(token)) {}
  // A failure is left on the command (Failed()).
  void Execute() override {
    static_cast<void>(RunRpcRequest(*this, kRequestGetWithQuery, BearerHeader(token_), &text));
  }
  std::u16string text;

 private:
  std::u16string token_;
};

void ReportTransfer(const char* direction, uint64_t size, int rounds, const nf::bench::SideBySide& figures) {
  double mb = static_cast<double>(size) / 1e6;
  std::printf("%-9s %5llu MiB   commands %8.1f MB/s   curl %8.1f MB/s   ratio %.2f   RSS +%.1f MiB during it   (best of %d)\n",
              direction, static_cast<unsigned long long>(size >> 20), mb / figures.ours, mb / figures.curl,
              figures.curl / figures.ours, figures.addedKiB / 1024.0, rounds);
}

}  // namespace

int main(int argc, char** argv) {
  nf::bench::ShowOnlyWarnings();
  // Each figure as soon as it is known, also into a file or a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<uint64_t> sizes;
  if (std::optional<int> status = nf::bench::ParseSizeCommandLine(kProgram, argc, argv, &sizes)) return *status;
  nf::bench::RunFolder scratch;
  if (!scratch.valid()) return 1;
  nf::SetDataProtectionFolder(scratch.Sub("dpapi"));

  std::vector<std::string> extra = {"--folder-of", "10000"};
  for (uint64_t mib : sizes) extra.insert(extra.end(), {"--pattern-file", std::to_string(mib)});
  nf::bench::EmulatorProcess emulator;
  if (!emulator.Start(NF_BENCH_CONF, extra)) {
    std::cerr << "bench_drive: cannot start the emulator\n";
    return 1;
  }
  std::string folder = emulator.Printed("folder of 10000 files: ");
  std::unique_ptr<nf::host::ReferenceHost> host = nf::bench::StartLinkedHost(emulator, scratch, "bench_drive");
  if (!host) return 1;
  const std::string& token = emulator.Token();
  std::u16string token16 = nf::Utf8ToUtf16(token);

  // Listing: every page fetched, parsed and filed.
  DriveFolderCache cache;
  bool ok = true, step = true;
  double listing = Seconds([&] { return FetchFolderPages(nf::Utf8ToUtf16(folder), token16, cache); }, &step);
  ok = ok && step && cache[nf::Utf8ToUtf16(folder)].size() == 10000;
  std::printf("listing   %zu items in %.3f s: %.0f items/s (10 pages of 1,000)\n", cache[nf::Utf8ToUtf16(folder)].size(),
              listing, 10000 / listing);

  // Parser alone against cJSON alone, on the text of the first page.
  CHttpUrl pageUrl(kGoogleAddresses.Listing(nf::Utf8ToUtf16(folder)).c_str());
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

  // Transfers through the commands, and the same with curl. Both write the download into a file here.
  std::string target = scratch.Sub("down.bin");
  std::string curlTarget = scratch.Sub("curl-down.bin");
  std::string bodyFile = scratch.Sub("up.bin");
  std::string headerFile = scratch.Sub("header");
  if (!nf::bench::WriteOwnerOnlyFile(headerFile, "Authorization: Bearer " + token + "\n")) {
    std::cerr << "bench_drive: cannot write the files for curl in " << scratch.path() << "\n";
    return 1;
  }
  auto curl = [&](const std::string& output, const std::vector<std::string>& arguments) {
    return nf::bench::RunCurl(emulator.CaFile(), emulator.Port(), headerFile, output, arguments);
  };
  for (uint64_t mib : sizes) {
    uint64_t size = mib * 1024 * 1024;
    // Downloaded, then replaced by the upload.
    std::string id = emulator.Printed("pattern file of " + std::to_string(mib) + " MiB: ");
    std::string media = nf::Utf16ToUtf8(kGoogleAddresses.Media(nf::Utf8ToUtf16(id)));
    std::string upload = nf::Utf16ToUtf8(kGoogleAddresses.Upload(nf::Utf8ToUtf16(id)));
    if (!nf::bench::WritePatternFile(bodyFile, size, 11)) {
      std::cerr << "bench_drive: cannot write the files for curl in " << scratch.path() << "\n";
      return 1;
    }

    int rounds = nf::bench::RoundsFor(mib);
    nf::bench::SideBySide down = nf::bench::Compare(
        rounds,
        [&] {
          CHttpUrl url(nf::Utf8ToUtf16(media).c_str());
          CDownloadFileCmd command(&url, nf::Utf8ToUtf16(target), BearerHeader(token16));
          command.Execute();
          return !command.Failed();
        },
        [&] { return curl(curlTarget, {media}); });
    std::filesystem::remove(target);
    std::filesystem::remove(curlTarget);
    nf::bench::SideBySide up = nf::bench::Compare(
        rounds,
        [&] {
          CHttpUrl url(nf::Utf8ToUtf16(upload).c_str());
          CUploadFileCmd command(&url, nf::Utf8ToUtf16(bodyFile));
          command.m_authHeader = BearerHeader(token16);
          command.Execute();
          return !command.Failed() && command.m_bytesSent == size;
        },
        [&] { return curl("/dev/null", {"-X", "PUT", "-T", bodyFile, upload}); });
    ok = ok && down.ok && up.ok;
    ReportTransfer("download", size, rounds, down);
    ReportTransfer("upload", size, rounds, up);
  }
  std::printf("(ratio: our throughput / curl's; RSS: this process's peak during the transfer over what it\n"
              " held before)\n");

  host->Stop();
  host.reset();
  nf::bench::ShowOnlyWarnings();
  nf::ResetWinHttpSettings();
  emulator.Stop();
  if (!ok) std::fprintf(stderr, "bench_drive: a step failed\n");
  return ok ? 0 : 1;
}
