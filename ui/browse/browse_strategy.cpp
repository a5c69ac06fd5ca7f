/*
 * Reads the caller's file types from globals: the index picks a label, and the label finds its
 * pattern.
 */
#include "ui/browse/browse_strategy.h"

#include "core/lifecycle/globals.h"
#include "platform/base/utf.h"
#include "ui/browse/site_browse_dialog.h"

std::optional<std::u16string> ChosenCallerTypeLabel() {
  if (g_callerFileTypeIndex < 0 || static_cast<size_t>(g_callerFileTypeIndex) >= g_callerFileTypeLabels.size()) {
    return std::nullopt;
  }
  return g_callerFileTypeLabels[static_cast<size_t>(g_callerFileTypeIndex)];
}

std::u16string CallerTypePattern(const std::u16string& label) {
  for (const auto& [typeLabel, pattern] : g_callerFileTypes) {
    if (nf::EqualsIgnoreCase(typeLabel, label)) return pattern;
  }
  return {};
}

void CBrowseGoogleSiteStrategy::FillCallerFileTypes() {
  for (const std::u16string& label : g_callerFileTypeLabels) m_dialog.m_fileTypeCombo.AddString(label.c_str());
  // -1 clears the combo's selection. The index fits only if the combo was empty before the fill
  // and keeps the labels in the order added.
  m_dialog.m_fileTypeCombo.SetCurSel(ChosenCallerTypeLabel() ? g_callerFileTypeIndex : -1);
}
