/*
 * Copies texts out of the driver's records at each call, so a list taken earlier does not grow
 * with later boxes.
 */
#include "tests/support/message_boxes.h"

#include "platform/base/utf.h"

namespace nf::test {

size_t MessageBoxCount(nf::host::ReferenceHost& host) { return host.driver().messageBoxes().size(); }

std::vector<std::string> MessageBoxTexts(nf::host::ReferenceHost& host) {
  std::vector<std::string> texts;
  for (const auto& box : host.driver().messageBoxes()) texts.push_back(nf::Utf16ToUtf8(box.text));
  return texts;
}

// Index 0 is the oldest box still on record.
std::string MessageBoxText(nf::host::ReferenceHost& host, size_t index) {
  return nf::Utf16ToUtf8(host.driver().messageBoxes().at(index).text);
}

}  // namespace nf::test
