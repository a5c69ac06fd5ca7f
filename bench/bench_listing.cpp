// The listing parser alone: one page of 1,000 items as the emulator writes it, parsed and filed by the
// listing command under the reference host, in turns with cJSON_Parse alone on the same text. No
// network, so the figures hold only the parse; the best round keeps a busy machine out of the figure.
#include <cJSON.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "cli/command_line.h"
#include "cloud/drive/drive_commands.h"
#include "core/host/host_call.h"
#include "emulator/content.h"
#include "emulator/drive_json.h"
#include "host/reference_host.h"
#include "platform/base/utf.h"
#include "tests/support/in_process/attach_linked_module.h"
#include "platform/dpapi/dpapi.h"
#include "platform/kernel/kernel.h"

namespace {

// An even count has no single middle round, so with these 50 rounds FiguresOf takes sorted element
// 25, the upper of the middle two, as the median.
constexpr uint64_t kDefaultRounds = 50;
constexpr uint64_t kMaxRounds = 100000;
constexpr int kItems = 1000;
// PageText gives each item this parent, and parsePage looks under the same id in the cache for the
// filed items, so the two must agree.
constexpr const char* kParentId = "1EmU00000000000adRvFiLeIdX";

constexpr nf::cli::Program kProgram{
    "bench_listing",
    "usage: bench_listing [ROUNDS]\n"
    "  Parses one Drive listing page of 1,000 items ROUNDS times (1 to 100000, default 50) through the\n"
    "  module's listing command, in turns with cJSON_Parse alone on the same text, and prints the best and\n"
    "  the median round of each.\n"
    "  --help       this text\n"
    "  --version    the program's version\n"};

// A page as the emulator answers a folder's listing of PDF files, each with its owner, parent, labels,
// dates and size, and the link to the next page.
std::string PageText() {
  nf::emu::Account owner{"bench@example.com", "Bench", "1EmU000000000001dRvFiLeIdX", "10000000000000000000"};
  std::vector<nf::emu::DriveItem> items;
  for (int i = 0; i < kItems; ++i) {
    nf::emu::DriveItem item;
    char id[40];
    // The number is written as twelve hex digits: item 0 ends up with 10 and item 999 with 3f7.
    // Starting at 16 keeps the items' ids apart from the owner's (1) and the parent's (a).
    std::snprintf(id, sizeof id, "1EmU%012xdRvFiLeIdX", static_cast<unsigned>(i + 16));
    item.id = id;
    item.title = "file " + std::to_string(i) + ".pdf";
    item.mimeType = "application/pdf";
    item.parents = {kParentId};
    item.ownerEmail = owner.email;
    item.createdDate = item.modifiedDate = "2024-01-15T10:30:00.000Z";
    // The sizes repeat every 97 items, from 0 bytes (items 0, 97 and so on) to 96 * 31 = 2976
    // bytes, so the page holds numbers of different lengths.
    item.content = nf::emu::BytesContent(std::string(static_cast<size_t>(i % 97) * 31, 'x'));
    items.push_back(std::move(item));
  }
  return nf::emu::FileListJson(items, owner, owner.rootId, "next",
                               "https://www.googleapis.com/drive/v2/files?pageToken=next", nullptr);
}

// The run comes first in the condition, so it is carried out even when *ok is already false, and
// an earlier failure is never overwritten by a later success.
double SecondsOf(const std::function<bool()>& run, bool* ok) {
  auto start = std::chrono::steady_clock::now();
  *ok = run() && *ok;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Figures {
  double best;
  double median;
};
// Sorts its own copy, so the caller's rounds keep their order. It needs at least one round, which
// main ensures by taking 1 as the lowest count and leaving before this call when a parse fails.
Figures FiguresOf(std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  return {seconds.front(), seconds[seconds.size() / 2]};
}


}  // namespace

int main(int argc, char** argv) {
  nf::bench::ShowOnlyWarnings();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  uint64_t rounds = 0;
  if (std::optional<int> status =
          nf::bench::ParseRoundsCommandLine(kProgram, argc, argv, kDefaultRounds, kMaxRounds, &rounds)) {
    return *status;
  }
  // Made before the host, because its constructor blocks the stop signals and only threads started
  // afterwards inherit that.
  nf::bench::RunFolder scratch;
  if (!scratch.valid()) return 1;
  nf::SetDataProtectionFolder(scratch.Sub("dpapi"));

  nf::host::HostOptions options;
  options.profileFolder = scratch.Sub("profile");
  options.echoWarnings = true;
  auto host = std::make_unique<nf::host::ReferenceHost>(options);
  nf::test::AttachLinkedModule(*host);
  if (!host->Start()) {
    std::cerr << "bench_listing: the module did not start\n";
    return 1;
  }

  std::string utf8 = PageText();
  std::u16string text = nf::Utf8ToUtf16(utf8);
  const std::u16string parent = nf::Utf8ToUtf16(kParentId);
  uint64_t lookupsBefore = host->services().LookupTotal();
  size_t filed = 0;
  // Each parse gets a new cache, so the count cannot include items left by an earlier round.
  // ParseResponse is called directly on the text, with no URL and no request, and filed lives
  // outside so that the failure message can give the last count.
  auto parsePage = [&] {
    DriveFolderCache cache;
    CGoogleDocsGetSubDircetoryCmd command(nullptr, u"");
    command.m_folderCache = &cache;
    if (!command.ParseResponse(text)) return false;
    filed = cache[parent].size();
    return filed == static_cast<size_t>(kItems);
  };
  // One parse outside the timing checks the page and gives the number of host service calls for a
  // single parse.
  bool ok = parsePage();
  uint64_t lookups = host->services().LookupTotal() - lookupsBefore;
  auto plainParse = [&] {
    cJSON* tree = cJSON_Parse(utf8.c_str());
    if (!tree) return false;
    cJSON_Delete(tree);
    return true;
  };
  // In turns, so that both meet the same state of the machine and of the allocator.
  std::vector<double> ours, plain;
  // Stops after the first round that fails, and the figures are then not printed.
  for (uint64_t i = 0; ok && i < rounds; ++i) {
    ours.push_back(SecondsOf(parsePage, &ok));
    plain.push_back(SecondsOf(plainParse, &ok));
  }
  host->Stop();
  host.reset();
  nf::bench::ShowOnlyWarnings();
  if (!ok) {
    std::fprintf(stderr, "bench_listing: the page did not parse (%zu of %d items filed)\n", filed, kItems);
    return 1;
  }
  // A ratio above 1 means the module's parser is slower: 3 ms against 2 ms prints 1.50.
  Figures our = FiguresOf(ours), cjson = FiguresOf(plain);
  std::printf("page      %d items, %zu KiB of JSON, %llu host service calls a parse\n", kItems, utf8.size() / 1024,
              static_cast<unsigned long long>(lookups));
  std::printf("parser    %.3f ms a page, cJSON_Parse alone %.3f ms: ratio %.2f (best of %llu rounds)\n", our.best * 1e3,
              cjson.best * 1e3, our.best / cjson.best, static_cast<unsigned long long>(rounds));
  std::printf("          median %.3f ms, cJSON_Parse alone %.3f ms: ratio %.2f\n", our.median * 1e3, cjson.median * 1e3,
              our.median / cjson.median);
  return 0;
}
