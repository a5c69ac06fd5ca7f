// A request's body as the routes get it: small ones in memory, uploads in a file of the emulator's folder,
// read from the connection in large pieces.
#pragma once

#include <httplib.h>

#include <memory>
#include <optional>
#include <string>

#include "emulator/content.h"
#include "emulator/incoming.h"

namespace nf::emu {

enum class BodyResult { Received, TooLarge, Incomplete };

// Where a body goes: with an uploadPath into that file, and then back as the upload content (the file is
// deleted when the content is let go), otherwise into in.body. hashUpload: the upload's MD5 is worked out
// while it arrives, for an answer that will carry it.
struct BodyTarget {
  std::string uploadPath;
  bool hashUpload = false;
  // An upload cut by a fault: no more than these bytes are read, and the body is incomplete.
  std::optional<uint64_t> cutAfter;
};

// reader: httplib's reader of the body, or nullptr for a request that takes none.
[[nodiscard]] BodyResult ReceiveBody(const httplib::Request& request, const httplib::ContentReader* reader,
                                     const BodyTarget& target, Incoming& in, std::shared_ptr<const Content>& upload);

}  // namespace nf::emu
