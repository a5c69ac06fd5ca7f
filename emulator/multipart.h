// The body of a multipart upload (uploadType=multipart): a multipart/related body of two parts, the JSON
// metadata and then the media.
#pragma once

#include <memory>
#include <string>

#include "emulator/content.h"

namespace nf::emu {

struct MultipartUpload {
  std::string metadata;   // the JSON text of the first part
  std::string mediaType;  // the media part's Content-Type; empty when it names none
  std::shared_ptr<const Content> media;
};

// Splits the body sent with this Content-Type; false with Google's message when it is not two parts of a
// multipart/related body. The media is a part of body where it can be (no copy), else it is decoded.
[[nodiscard]] bool SplitMultipart(const std::shared_ptr<const Content>& body, const std::string& contentType,
                                  MultipartUpload* out, std::string* error);

}  // namespace nf::emu
