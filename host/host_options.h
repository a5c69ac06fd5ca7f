// How the reference host is set up: its edition, interface and switches, and what it offers the module.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/host_interfaces.h"

namespace nf::host {

struct HostOptions {
  bool ribbonUi = true;
  bool filePagePresent = true;
  bool pluginDisabled = false;
  // Offered to the module's entry; the setup and handshake callbacks get what the entry wrote back
  // unless a test overrides it.
  int32_t interfaceVersion = kHostInterfaceVersion;
  std::optional<int32_t> setupVersion;
  std::optional<int32_t> handshakeVersion;
  int32_t uiLanguage = 1033;
  // The edition: "Kavro Orrindesk" is the editor, anything else the reader.
  std::string productName = "Kavro Orrinview";
  std::u16string appTitle = u"Kavro Orrinview";
  // Draw progress bars on standard error.
  bool drawProgress = false;
  // Echo the module's debugger output to standard error: all of it, or only its warnings (lines
  // "<source>: warning: ...").
  bool echoDebugOutput = false;
  bool echoWarnings = false;
  // The folder of the host's settings file; none: DefaultProfileFolder().
  std::optional<std::string> profileFolder;
  // The host's interface reads right to left (HostAppIsRightToLeft).
  bool rightToLeft = false;
  // HostAppGetThemeColor (1, 0): the highlight of a selected menu item; other colours are white.
  uint32_t menuHighlightColour = 0xF0D8B8;
  // What HostDocConvertActive does: write the conversion, fail with its failure flag set (a partial file
  // left behind, as a converter that gives up may leave one), or decline without a word.
  enum class Conversion { kConvert, kFail, kDecline };
  Conversion conversion = Conversion::kConvert;
  // Format flags whose file-dialog filter the host gives empty (a format this host lacks).
  std::vector<int32_t> formatsWithoutFilter;
};

}  // namespace nf::host
