// The save-back of a tracked Drive document: the reference host saves a document of MiB whose local
// file came from a Drive file, and the module uploads it back onto that file (a token refresh, the
// item's read and the PUT), beside the curl program's PUT of the same file to the same address. The
// emulator runs in a process of its own, so the resident memory printed is the host's and the module's.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/linked_host.h"
#include "cloud/drive/drive_api.h"
#include "core/lifecycle/globals.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "emulator/demo_drive.h"
#include "host/reference_host.h"
#include "platform/base/utf.h"
#include "platform/dpapi/dpapi.h"
#include "platform/winhttp/winhttp.h"
#include "tests/support/in_process/attach_linked_module.h"

namespace {

constexpr nf::cli::Program kProgram{
    "bench_save_back",
    "usage: bench_save_back [--series | MiB]\n"
    "  Saves a document of MiB (1 to 2048, default 256) that was opened from a Drive file, so that the\n"
    "  module uploads it back onto that file through the emulator (a process of its own), beside curl's\n"
    "  PUT of the same file to the same address, and prints the resident memory the save adds.\n"
    "  Its files live in a folder under $TMPDIR that goes at the end and on SIGINT or SIGTERM.\n"
    "  --series     documents of 16, 256 and 1024 MiB, one after the other: the memory must not grow with them\n"
    "  --help       this text\n"
    "  --version    the program's version\n"};

// Gives an empty string when the file cannot be opened or has no text, which main takes as a
// missing token. That also covers a label the emulator did not print, since the path is then
// empty.
std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The count covers the host's whole event list so far, so a caller has to compare it before and
// after a step to learn what that step added.
int CountNoted(nf::host::ReferenceHost& host, const std::string& what) {
  int count = 0;
  for (const auto& event : host.documents().events()) {
    if (event.what == what) ++count;
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  nf::bench::ShowOnlyWarnings();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<uint64_t> sizes;
  if (std::optional<int> status = nf::bench::ParseSizeCommandLine(kProgram, argc, argv, &sizes)) return *status;
  nf::bench::RunFolder scratch;
  if (!scratch.valid()) return 1;
  nf::SetDataProtectionFolder(scratch.Sub("dpapi"));

  std::vector<std::string> extra;
  // Each size gets a pattern file of its own in the emulator, whose id is later found by the size
  // in its printed label.
  for (uint64_t mib : sizes) extra.insert(extra.end(), {"--pattern-file", std::to_string(mib)});
  nf::bench::EmulatorProcess emulator;
  if (!emulator.Start(NF_BENCH_CONF, extra)) {
    std::cerr << "bench_save_back: cannot start the emulator\n";
    return 1;
  }
  // The emulator prints the path of a file that holds the token, not the token itself.
  const std::string refreshToken = FirstLine(emulator.Printed("demo refresh token in (mode 0600): "));
  if (refreshToken.empty()) {
    std::cerr << "bench_save_back: the emulator gave no refresh token for its demo account\n";
    return 1;
  }
  std::unique_ptr<nf::host::ReferenceHost> host = nf::bench::StartLinkedHost(emulator, scratch, "bench_save_back");
  if (!host) return 1;
  // The demo account stored as a sign-in stores it.
  const std::u16string account = nf::Utf8ToUtf16(nf::emu::kDemoEmail);
  CDocStoreSiteInfoRegistry& registry = GetSiteRegistry();
  registry.m_serviceName = SettingsKeyLayout::kGoogleService;
  if (!registry.AddSite(account, nf::Utf8ToUtf16(refreshToken))) {
    std::cerr << "bench_save_back: cannot store the demo account\n";
    return 1;
  }

  const std::string headerFile = scratch.Sub("header");
  // curl reads the header from this file, which keeps the token out of its argument list.
  if (!nf::bench::WriteOwnerOnlyFile(headerFile, "Authorization: Bearer " + emulator.Token() + "\n")) {
    std::cerr << "bench_save_back: cannot write the files for curl in " << scratch.path() << "\n";
    return 1;
  }
  bool ok = true;
  for (uint64_t mib : sizes) {
    const uint64_t size = mib * 1024 * 1024;
    const std::string id = emulator.Printed("pattern file of " + std::to_string(mib) + " MiB: ");
    const std::string local = scratch.Sub("save-back-" + std::to_string(mib) + ".pdf");
    // The id is empty when the emulator printed no pattern file of this size, and there would then
    // be no Drive file to save onto.
    if (id.empty() || !nf::bench::WritePatternFile(local, size, 13)) {
      std::cerr << "bench_save_back: cannot write the document in " << scratch.path() << "\n";
      return 1;
    }
    // The local file is tracked as the download of the Drive file, and the host opens it.
    auto item = std::make_unique<CDriveItem>();
    // The item is filled in before it is moved into the record below, after which this pointer is
    // null. Its link is built from the same id that curl's upload address uses.
    item->m_id = nf::Utf8ToUtf16(id);
    item->m_selfLink = kGoogleAddresses.Item(item->m_id);
    item->m_title = u"save-back.pdf";
    item->m_ownerEmail = account;
    item->m_isPdf = true;
    // The record has to be in the list before the host opens the file: it starts without a
    // document, and the check after Open expects the module to have found it by its local path and
    // set one.
    g_openDriveDocs.push_back(
        std::make_unique<CDriveDocRecord>(nullptr, std::move(item), nf::Utf8ToUtf16(local), account));
    HostDocument document = host->documents().Open(nf::Utf8ToUtf16(local));
    if (!document || g_openDriveDocs.back()->m_document != document) {
      std::cerr << "bench_save_back: the host did not open the tracked document\n";
      return 1;
    }

    const std::string upload = nf::Utf16ToUtf8(kGoogleAddresses.Upload(nf::Utf8ToUtf16(id)));
    const int rounds = nf::bench::RoundsFor(mib);
    nf::bench::SideBySide figures = nf::bench::Compare(
        rounds,
        [&] {
          // Save's own result is not enough, since a failed save may be reported only as an event.
          // The round counts as good when Save succeeds and the number of those events has not
          // grown.
          const int failed = CountNoted(*host, "save failed notified");
          return host->documents().Save(document) && CountNoted(*host, "save failed notified") == failed;
        },
        [&] {
          return nf::bench::RunCurl(emulator.CaFile(), emulator.Port(), headerFile, "/dev/null",
                                    {"-X", "PUT", "-T", local, upload});
        });
    ok = ok && figures.ok;
    // The rates are in decimal megabytes although the size is in MiB: 256 MiB is 268.4 MB, so 2
    // seconds give 134.2 MB/s. The ratio divides curl's seconds by ours, which equals our
    // throughput over curl's: 1 second for curl and 2 for us print 0.50.
    const double mb = static_cast<double>(size) / 1e6;
    std::printf("save-back %5llu MiB   %8.1f MB/s   curl PUT %8.1f MB/s   ratio %.2f   RSS +%.1f MiB during it   (best of %d)\n",
                static_cast<unsigned long long>(mib), mb / figures.ours, mb / figures.curl, figures.curl / figures.ours,
                figures.addedKiB / 1024.0, rounds);
    (void)host->documents().Close(document);
  }
  std::printf("(save-back: the host's save with the module's token refresh, item read and upload; ratio: its\n"
              " throughput / curl's; RSS: this process's peak during the save over what it held before)\n");

  // The host and its module are stopped while the emulator still runs, so a request made during
  // their shutdown can still be answered.
  host->Stop();
  host.reset();
  nf::bench::ShowOnlyWarnings();
  nf::ResetWinHttpSettings();
  emulator.Stop();
  // A failed round does not end the series: the figures of all sizes are printed, and the failure
  // shows in this message and the exit status.
  if (!ok) std::fprintf(stderr, "bench_save_back: a step failed\n");
  return ok ? 0 : 1;
}
