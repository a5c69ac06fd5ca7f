/*
 * Turns a caller's filter list into the global file types of a picker call: a label-to-pattern
 * map, the ordered labels and the selected index. ClearCallerFileTypes has to run first and the
 * index be set after it, since BuildCallerFileTypes appends to what it finds and adjusts the index
 * it is given.
 */
#include "ui/entries/caller_file_types_builder.h"

#include <array>
#include <string_view>

#include "core/host/ui_helpers.h"
#include "core/lifecycle/globals.h"
#include "platform/base/utf.h"
#include "res/string_ids.h"
#include "ui/entries/caller_filter_list.h"

namespace {
// Formats the browse dialog cannot hand out for a caller that asked for them only by default.
constexpr std::array<std::u16string_view, 8> kDroppedLabels = {
    u"XML Spreadsheet 2003 (*.xml)",
    u"HTML (*.htm;*.html)",
    u"PNG (*.png)",
    u"JPEG (*.jpg,*.jpeg,*.jpe,*.jif)",
    u"TIFF (*.tiff,*.tif)",
    u"BMP (*.bmp,*.dib,*.rle)",
    u"JPEG2000 (*.jpf,*.jpx,*.jp2,*.j2k,*.jpc)",
    u"XPS Document(*.xps,*.oxps)",
};
constexpr std::u16string_view kWordExtension = u".doc";

struct GoogleType {
  UINT label;
  const char16_t* pattern;
};
constexpr std::array<GoogleType, 3> kGoogleTypes = {{
    {kMsgGoogleDocsFiles, u"*.gdoc"},
    {kMsgGoogleSheetsFiles, u"*.gsheet"},
    {kMsgGoogleSlidesFiles, u"*.gslides"},
}};

bool IsDroppedLabel(const std::u16string& label) {
  for (std::u16string_view dropped : kDroppedLabels) {
    if (nf::EqualsIgnoreCase(label, dropped)) return true;
  }
  return false;
}

bool OffersGoogleTypes(int32_t typeMode) { return typeMode == 0 || typeMode == 1 || typeMode == 4; }

// The map keeps the first pattern of a label; the list keeps every label in order.
void AddCallerType(const std::u16string& label, const std::u16string& pattern) {
  g_callerFileTypes.emplace(label, pattern);
  g_callerFileTypeLabels.push_back(label);
}
}  // namespace

void ClearCallerFileTypes() {
  g_callerFileTypes.clear();
  g_callerFileTypeLabels.clear();
  g_callerFileTypeIndex = 0;
}

void BuildCallerFileTypes(const char16_t* filterList, bool keepAll, int32_t typeMode) {
  bool wordTypeKept = false;
  int32_t kept = 0;
  for (const auto& [label, pattern] : ReadCallerFilterList(filterList)) {
    if (!keepAll && IsDroppedLabel(label)) {
      // Only a drop at or before the selected position shifts the index. With the labels A, PNG, B
      // and index 2, PNG is dropped while kept is 1, so the index becomes 1, where B then stands.
      if (kept <= g_callerFileTypeIndex) --g_callerFileTypeIndex;
      continue;
    }
    // A substring test, so a label with *.docx counts too.
    if (label.find(kWordExtension) != std::u16string::npos) wordTypeKept = true;
    AddCallerType(label, pattern);
    ++kept;
  }
  if (!wordTypeKept || !OffersGoogleTypes(typeMode)) return;
  // Appended behind the caller's own types, so the index still points at the same label.
  for (const GoogleType& type : kGoogleTypes) AddCallerType(LocalizedString(type.label), type.pattern);
}
