/*
 * Builds a readable report from what a ReferenceHost has gathered: the life-cycle results first,
 * then the published function tables, then the registered event tables.
 */
#include "host/describe.h"

#include <cstdio>
#include <sstream>

#include "host/reference_host.h"
#include "platform/base/utf.h"

namespace nf::host {

namespace {
std::string Hex(uint64_t value) {
  char buffer[32];
  // The longest result is 0x, sixteen digits and the terminating null, 19 characters, so the
  // buffer cannot cut it short.
  std::snprintf(buffer, sizeof buffer, "0x%llX", static_cast<unsigned long long>(value));
  return buffer;
}
}  // namespace

std::string DescribePlugin(const ReferenceHost& host) {
  const LifeCycleResults& life = host.lifeCycle();
  std::ostringstream out;
  out << "Plug-in " << life.innerName << " (\"" << Utf16ToUtf8(life.title) << "\")\n";
  // Narrowed to 32 bits first, since a negative int32_t widened by Hex would print eight extra
  // leading F digits.
  out << "  SDK version: " << life.sdkVersionText << " (declared " << Hex(static_cast<uint32_t>(life.sdkVersion))
      << ")\n";
  out << "  interface version: " << Hex(static_cast<uint32_t>(life.versionWrittenBack)) << "\n";
  out << "  setup " << life.setupResult << ", handshake " << life.handshakeResult << ", export "
      << life.exportResult << ", load " << life.loadResult << ", init "
      << (life.initResult ? std::to_string(*life.initResult) : std::string("not called")) << "\n";
  out << "Published function tables:\n";
  for (const auto& rec : host.registrations().hfts()) {
    if (!rec->published) continue;
    size_t set = 0;
    // Each comparison adds 0 or 1, so null entries count towards the size but not as set.
    for (HostProc p : rec->entries) set += p != nullptr;
    out << "  \"" << rec->name << "\" version " << rec->version << ": " << rec->entries.size() << " entries, " << set
        << " set\n";
  }
  out << "Registered event tables:\n";
  for (const RegisteredTable& t : host.registrations().tables()) {
    out << "  " << t.kind << ": " << t.size << " bytes, handlers at";
    bool any = false;
    // Slot 0 is left out, even when it is set. An index is printed times 8, so slot 37 shows as
    // +296.
    for (size_t k = 1; k < t.slots.size(); ++k) {
      if (t.slots[k]) {
        out << " +" << k * 8;
        any = true;
      }
    }
    if (!any) out << " (none)";
    out << (t.registered ? "" : " [unregistered]") << "\n";
  }
  return out.str();
}

}  // namespace nf::host
