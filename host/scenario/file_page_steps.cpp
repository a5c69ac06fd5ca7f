/*
 * Carries out scripted steps on the host's File page, one page per frame. A step first settles
 * which frame it means, then works on that frame's page record through the host's FilePages, and
 * clicks or selects as a user would. Expectations compare the places or folders the page holds
 * with the step's texts. A returned text is a refusal and an empty one means success, while what
 * happened goes to the report callback.
 */
#include "host/scenario/file_page_steps.h"

#include "host/file_pages.h"
#include "host/pictures/snapshot_pictures.h"
#include "host/reference_host.h"
#include "platform/base/utf.h"
#include "platform/win32/window.h"
#include "sdk/event_tables.h"

namespace nf::host::scenario {

namespace {
constexpr int kBrowseButtonId = 3003;
// Indexed by the step's section number: 0 is open, 1 is save-as.
const char* const kSectionWords[] = {"open", "save-as"};

std::string Joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += (out.empty() ? "\"" : " \"") + t + "\"";
  return out.empty() ? "nothing" : out;
}
constexpr int kPlaceColumnWidth = 260;

// The File page as a person sees it: its sections and their places in a column (the shown one
// selected), beside the page the selected place gave, at the File page's size.
std::string FilePagePicture(FilePages& pages, HostFilePageRec& page, SnapshotPictures& pictures) {
  // The window may never have been made or may be destroyed by now, so both are checked before
  // drawing.
  if (!page.window || !IsWindow(page.window)) return "frame " + std::to_string(page.frameIndex + 1) + " has no File page window";
  PictureSide side;
  side.width = kPlaceColumnWidth;
  for (size_t i = 0; i < page.sections.size(); ++i) {
    const HostFilePageSectionRec& s = page.sections[i];
    side.lines.push_back(s.name);
    for (const HostPlaceRec& p : s.places) {
      // Both section and key must agree, because the same key may stand in both sections.
      const bool shown = page.shownSection == static_cast<int>(i) && page.shownKey == p.key;
      side.lines.push_back((shown ? "> " : "    ") + nf::Utf16ToUtf8(p.title));
    }
  }
  // The account page's folder list is drawn by its plug-in: its rows are what the host's list holds.
  ListRowsSource rows = [&pages, &page](HWND) {
    std::vector<std::u16string> texts;
    for (const std::string& title : pages.ShownFolders(page)) texts.push_back(nf::Utf8ToUtf16(title));
    return texts;
  };
  // The row source holds references to the pages and the page record, so it is good only while
  // they live.
  return pictures.Draw(page.window, "file-page-" + std::to_string(page.frameIndex + 1), rows, side);
}
}  // namespace

Refusal RunFilePageStep(const FilePageStep& step, RunContext& context,
                        const std::function<void(const std::string& kind, const std::string& text)>& report) {
  using K = FilePageStep::Kind;
  ReferenceHost& host = context.world.host();
  FilePages& pages = host.filePages();
  HostDocuments& documents = host.documents();
  // The display count belongs to the whole host, so it is handled before the frame number is
  // looked at.
  if (step.kind == K::kDisplayCount) {
    host.recentFiles().displayCount = step.number;
    return {};
  }
  // Scripts count frames from 1 and the host from 0.
  const size_t index = static_cast<size_t>(step.frame - 1);
  if (step.kind == K::kActivateFrame) {
    while (documents.FrameCount() < index) documents.MakeFrame();
    // With one frame and a step for frame 3, the index is 2: the loop makes the second frame, the
    // count equals the index, and the third is made here. An existing frame leaves a larger count
    // and is only activated.
    if (documents.FrameCount() == index) {
      documents.MakeFrame();
      report("frame", "frame " + std::to_string(step.frame) + " made and active");
    } else {
      documents.ActivateFrame(documents.FrameAt(index));
      report("frame", "frame " + std::to_string(step.frame) + " active");
    }
    return {};
  }
  // Only the activate step makes frames; the others refuse a frame that is not there.
  if (index >= documents.FrameCount()) return "the host has no frame " + std::to_string(step.frame);
  HostFilePageRec& page = documents.Frame(documents.FrameAt(index))->filePage;
  const std::u16string title = Utf8ToUtf16(step.text);
  const std::string where = "frame " + std::to_string(step.frame);
  auto shownFolder = [&](bool pinned) -> Refusal {
    for (const std::string& folder : pages.ShownFolders(page)) {
      // The shown list marks a pinned folder in its text, so "Work" is looked for both as "Work"
      // and as "Work (pinned)".
      const bool isPinned = folder == step.text + " (pinned)";
      if (folder == step.text || isPinned) {
        return isPinned == pinned ? Refusal{} : "the folder \"" + step.text + "\" is " + (pinned ? "not " : "") + "pinned";
      }
    }
    return "the page shown on " + where + " lists no folder \"" + step.text + "\"";
  };
  switch (step.kind) {
    case K::kSelect: {
      if (!pages.Select(page, step.section, step.text)) {
        return "the " + std::string(kSectionWords[step.section]) + " section of " + where + " has no place \"" +
               step.text + "\"";
      }
      // Selecting a place succeeds even when its plug-in gives no page; the report tells which it
      // was.
      report("file page", page.shownPage ? "showing " + step.text : step.text + " selected; the plug-in gave no page");
      return {};
    }
    case K::kHide:
      pages.Hide(page);
      return {};
    case K::kBrowse:
      if (!pages.ClickButton(page, kBrowseButtonId)) return "no page with a Browse button is shown on " + where;
      return {};
    case K::kOpenFolder:
      if (!pages.ActivateFolder(page, title)) return "the page shown on " + where + " lists no folder \"" + step.text + "\"";
      return {};
    case K::kPin:
    case K::kUnpin: {
      // Pin and unpin make the same click, so the present state is checked first: pin needs an
      // unpinned folder, unpin a pinned one.
      if (Refusal r = shownFolder(step.kind == K::kUnpin); !r.empty()) return r;
      if (!pages.ClickPin(page, title)) return "the list on " + where + " has no pin handler";
      return {};
    }
    case K::kRightClick:
      if (!pages.RightClickFolder(page, title)) return "the page shown on " + where + " lists no folder \"" + step.text + "\"";
      return {};
    case K::kRemove: {
      // The step's frame is made active before the module's handler is called.
      documents.ActivateFrame(documents.FrameAt(index));
      const std::string key = step.text;
      std::optional<int32_t> result = host.CallHandler<HostPlaceEventTable::RemovePlaceHandler>(
          "place", HostPlaceEventTable::RemovePlace, host.handlerHostArgument(), key.c_str());
      if (!result) return "the module has no place-removal handler, or it is unloaded";
      report("file page", "removed " + key + " on " + where + "; the handler returned " + std::to_string(*result));
      return {};
    }
    case K::kSnapshot:
      report("file page", pages.Snapshot(page));
      // The text snapshot is always reported; the picture is drawn only when pictures are enabled.
      if (context.transcript.pictures().enabled()) report("picture", FilePagePicture(pages, page, context.transcript.pictures()));
      return {};
    case K::kExpectPlaces: {
      std::vector<std::string> keys;
      for (const HostPlaceRec& p : page.sections[static_cast<size_t>(step.section)].places) keys.push_back(p.key);
      // Places are compared by key, not title, and their order counts.
      if (keys != step.texts) {
        return "the " + std::string(kSectionWords[step.section]) + " section of " + where + " lists " + Joined(keys);
      }
      return {};
    }
    case K::kExpectFolders: {
      // Without this check, a missing page could pass for one with an empty folder list.
      if (!page.shownPage) return where + " shows no account page";
      const std::vector<std::string> folders = pages.ShownFolders(page);
      if (folders != step.texts) return "the page shown on " + where + " lists " + Joined(folders);
      return {};
    }
    // Both kinds have returned before the switch.
    case K::kActivateFrame:
    case K::kDisplayCount:
      break;
  }
  return {};
}

}  // namespace nf::host::scenario
