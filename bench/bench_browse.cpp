// The browse dialog with a folder of 10,000 items: the folder listed as the dialog lists it (ten pages
// from the emulator, a process of its own), then the list filled from that listing and sorted by each
// column in both directions, each against the listing alone. The emulator's files are empty and made
// at one moment, so the date and size orders compare equal keys throughout (the stable sort's worst
// case for keeping the visible order).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/linked_host.h"
#include "cli/command_line.h"
#include "core/lifecycle/app.h"
#include "host/reference_host.h"
#include "platform/base/utf.h"
#include "platform/dpapi/dpapi.h"
#include "platform/winhttp/winhttp.h"
#include "res/dialogs.h"
#include "tests/support/in_process/attach_linked_module.h"
#include "ui/browse/browse_texts.h"
#include "ui/browse/file_list_sort.h"
#include "ui/browse/site_browse_dialog.h"

namespace {

using nf::bench::Seconds;

constexpr int kItems = 10000;
constexpr uint64_t kDefaultRounds = 5;
constexpr uint64_t kMaxRounds = 1000;

constexpr nf::cli::Program kProgram{
    "bench_browse",
    "usage: bench_browse [ROUNDS]\n"
    "  Lists a folder of 10,000 items into the browse dialog from the emulator (a process of its own), then\n"
    "  fills the dialog's list and sorts it by each column ROUNDS times (1 to 1000, default 5), and prints\n"
    "  the best time of each beside the listing's.\n"
    "  --help       this text\n"
    "  --version    the program's version\n"};


double Best(const std::vector<double>& seconds) { return *std::min_element(seconds.begin(), seconds.end()); }

struct Sort {
  const char* name;
  int column;
  int key;
};

}  // namespace

int main(int argc, char** argv) {
  nf::bench::ShowOnlyWarnings();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  uint64_t rounds = 0;
  if (std::optional<int> status =
          nf::bench::ParseRoundsCommandLine(kProgram, argc, argv, kDefaultRounds, kMaxRounds, &rounds)) {
    return *status;
  }
  nf::bench::RunFolder scratch;
  if (!scratch.valid()) return 1;
  nf::SetDataProtectionFolder(scratch.Sub("dpapi"));

  nf::bench::EmulatorProcess emulator;
  if (!emulator.Start(NF_BENCH_CONF, {"--folder-of", std::to_string(kItems)})) {
    std::cerr << "bench_browse: cannot start the emulator\n";
    return 1;
  }
  const std::u16string folderLink = DriveFilesPrefix() + nf::Utf8ToUtf16(emulator.Printed("folder of 10000 files: "));
  std::unique_ptr<nf::host::ReferenceHost> host = nf::bench::StartLinkedHost(emulator, scratch, "bench_browse");
  if (!host) return 1;
  theApp.m_tokens.m_accessToken = nf::Utf8ToUtf16(emulator.Token());

  bool ok = true, step = true;
  double listing = 0;
  std::vector<double> fills;
  const Sort sorts[] = {{"name descending", 0, kSortKeyName}, {"name ascending", 0, kSortKeyName},
                        {"date newest first", 1, kSortKeyDate}, {"date oldest first", 1, kSortKeyDate},
                        {"size ascending", 2, kSortKeySize}, {"size descending", 2, kSortKeySize}};
  std::vector<std::vector<double>> sorted(std::size(sorts));
  int rows = 0;
  {
    CNimbusfolioSiteBrowseDlg dialog(folderLink, u"bench", false, nullptr, false, true, 1);
    listing = Seconds([&] { return ListFolder(dialog.m_state, folderLink, u"10000 files", false); }, &step);
    ok = step && dialog.m_state.m_listing.size() == static_cast<size_t>(kItems);
    nf::host::UiDriver& user = host->driver();
    user.Do(kBrowseDialogId, [&](HWND) {
      for (uint64_t round = 0; ok && round < rounds; ++round) {
        fills.push_back(Seconds([&] {
          dialog.FillFileList();
          return dialog.m_fileList.GetItemCount() == kItems;
        }, &step));
        ok = ok && step;
        // After a refill the list is in name ascending: each pair of clicks on a column gives both orders.
        for (size_t s = 0; s < std::size(sorts); ++s) {
          sorted[s].push_back(Seconds([&] {
            dialog.SortFileList(sorts[s].column, sorts[s].key);
            return true;
          }, &step));
        }
      }
      rows = dialog.m_fileList.GetItemCount();
    });
    user.ClickButton(kBrowseDialogId, IDCANCEL);
    if (ok) (void)dialog.DoModal();
  }

  host->Stop();
  host.reset();
  nf::bench::ShowOnlyWarnings();
  nf::ResetWinHttpSettings();
  emulator.Stop();
  if (!ok || fills.empty()) {
    std::fprintf(stderr, "bench_browse: a step failed (%d rows)\n", rows);
    return 1;
  }
  std::printf("listing   %d items in %.3f s (10 pages of 1,000, over HTTPS to the emulator)\n", kItems, listing);
  const double fill = Best(fills);
  std::printf("fill      %d rows in %.1f ms: %.1f%% of the listing's time (best of %llu)\n", rows, fill * 1e3,
              100 * fill / listing, static_cast<unsigned long long>(rounds));
  for (size_t s = 0; s < std::size(sorts); ++s) {
    const double best = Best(sorted[s]);
    std::printf("sort      %-18s %7.1f ms: %5.1f%% of the listing's time\n", sorts[s].name, best * 1e3,
                100 * best / listing);
  }
  return 0;
}
