// Family 149, the formats' file-dialog filters and the host's finish of a file-type combo box.
#include <algorithm>
#include <string>

#include "host/reference_host.h"
#include "host/services/services.h"
#include "platform/win32/controls.h"
#include "platform/win32/messages.h"
#include "sdk/services/format.h"

namespace nf::host {
namespace {
// Gives a module the file-dialog filter of a format and sets the drop width of a file-type combo
// box. GetFilter looks one flag up in kFormatFilters, unless the host's options list that format
// as having no filter.
ReferenceHost& Host() { return ReferenceHost::Current(); }

// A bar divides the description from the patterns, and a semicolon divides the patterns from each
// other.
struct FormatFilter {
  int32_t flag;
  const char16_t* filter;
};
// One entry per format flag the host knows.
constexpr FormatFilter kFormatFilters[] = {
    {1, u"Documents (*.docx;*.doc)|*.docx;*.doc"},
    {2, u"Text Files (*.txt)|*.txt"},
    {4, u"Rich Text (*.rtf)|*.rtf"},
    {8, u"Web Pages (*.html;*.htm)|*.html;*.htm"},
    {16, u"XML Paper (*.xps)|*.xps"},
    {32, u"PostScript (*.ps)|*.ps"},
    {64, u"PDF Files (*.pdf)|*.pdf"},
    {128, u"Spreadsheets (*.xlsx;*.xls)|*.xlsx;*.xls"},
    {256, u"Presentations (*.pptx;*.ppt)|*.pptx;*.ppt"},
    {512, u"Protected PDF Files (*.ppdf)|*.ppdf"},
    {1024, u"Drawings (*.vsdx)|*.vsdx"},
    {2048, u"Images (*.png;*.jpg)|*.png;*.jpg"},
    {4096, u"Markdown (*.md)|*.md"},
};

// The flag must equal an entry: 64 gives the PDF filter, but 65, which is 64 and 1 together, gives
// an empty string.
void GetFilter(int32_t flag, HostWideString out) {
  HostWideStringRec* text = Host().strings().Wide(out);
  if (!text) return;
  // Cleared before the lookups, so an unknown flag or a format without a filter does not leave the
  // caller's old text behind.
  text->text.clear();
  const auto& missing = Host().options().formatsWithoutFilter;
  if (std::find(missing.begin(), missing.end(), flag) != missing.end()) return;
  for (const FormatFilter& format : kFormatFilters) {
    if (format.flag == flag) text->text = format.filter;
  }
}

void PrepareTypeCombo(HWND combo) {
  if (combo) SendMessageW(combo, CB_SETDROPPEDWIDTH, kPreparedComboDropWidth, 0);
}
}  // namespace

void ProvideFormatFilterServices(ServiceRegistry& registry) {
  registry.Provide<HostFormatGetFilter>(&GetFilter);
  registry.Provide<HostFormatPrepareTypeCombo>(&PrepareTypeCombo);
}

}  // namespace nf::host
