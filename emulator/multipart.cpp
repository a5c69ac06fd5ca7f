/*
 * Takes a multipart/related upload apart into its metadata and its media. SplitMultipart gets the
 * boundary from the content type, lets ReadParts find the parts as offsets into the body, and
 * insists on exactly two: metadata first, media second. Offsets instead of copies let a large
 * media part be passed on as a range of the body, while base64 media is decoded into new memory.
 * Failures come back as false with a message.
 */
#include "emulator/multipart.h"

#include <openssl/evp.h>

#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "emulator/text_util.h"

namespace nf::emu {
namespace {

struct Part {
  std::map<std::string, std::string> headers;  // by lower-case name
  size_t start = 0;
  size_t end = 0;
};

std::string PartCountMessage(size_t parts) {
  return "Invalid multipart request with " + std::to_string(parts) + " mime parts.";
}

// The boundary parameter of a multipart/related type; empty for any other type.
std::string BoundaryOf(const std::string& contentType) {
  // Without a semicolon the whole text is taken as the type and the loop is skipped, so a type
  // without parameters has no boundary.
  size_t semicolon = contentType.find(';');
  if (LowerAscii(TrimBlanks(contentType.substr(0, semicolon))) != "multipart/related") return "";
  while (semicolon != std::string::npos) {
    size_t next = contentType.find(';', semicolon + 1);
    std::string parameter = TrimBlanks(contentType.substr(semicolon + 1, next == std::string::npos ? std::string::npos : next - semicolon - 1));
    size_t equals = parameter.find('=');
    if (equals != std::string::npos && LowerAscii(TrimBlanks(parameter.substr(0, equals))) == "boundary") {
      std::string value = TrimBlanks(parameter.substr(equals + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      return value;
    }
    semicolon = next;
  }
  return "";
}

size_t Find(std::string_view text, std::string_view what, size_t from) {
  if (from > text.size()) return std::string_view::npos;
  // memmem: the media part may be gigabytes long.
  const void* found = memmem(text.data() + from, text.size() - from, what.data(), what.size());
  return found ? static_cast<size_t>(static_cast<const char*>(found) - text.data()) : std::string_view::npos;
}

// The parts between the delimiters; false when the body breaks off inside a part or its headers.
bool ReadParts(std::string_view body, const std::string& boundary, std::vector<Part>* parts) {
  const std::string delimiter = "--" + boundary;
  const std::string lineDelimiter = "\n" + delimiter;
  // A preamble before the first delimiter is allowed.
  size_t at = 0;
  if (body.substr(0, delimiter.size()) != delimiter) {
    size_t found = Find(body, lineDelimiter, 0);
    // No delimiter at all is not an error here: the list stays empty and the caller reports 0
    // parts.
    if (found == std::string_view::npos) return true;
    at = found + 1;
  }
  while (true) {
    // at always points to the first dash of a delimiter, so after is within the body or at its
    // end.
    size_t after = at + delimiter.size();
    // Two more dashes mark the closing delimiter; what follows it is ignored.
    if (body.substr(after, 2) == "--") return true;
    size_t lineEnd = body.find('\n', after);
    if (lineEnd == std::string_view::npos) return false;
    Part part;
    size_t line = lineEnd + 1;
    while (true) {
      size_t end = body.find('\n', line);
      if (end == std::string_view::npos) return false;
      std::string text(body.substr(line, end - line));
      if (!text.empty() && text.back() == '\r') text.pop_back();
      line = end + 1;
      if (text.empty()) break;
      size_t colon = text.find(':');
      if (colon == std::string::npos) return false;
      part.headers[LowerAscii(TrimBlanks(text.substr(0, colon)))] = TrimBlanks(text.substr(colon + 1));
    }
    // The search starts one byte back, at the line end that closed the headers, so a delimiter
    // directly after them is found and gives an empty part.
    part.start = line;
    // The line end before a delimiter belongs to the delimiter.
    size_t next = Find(body, lineDelimiter, line - 1);
    if (next == std::string_view::npos) return false;
    // With hello at 5 to 9, CR at 10 and LF at 11, next is 11 and end is 10, which leaves 5 bytes.
    // For an empty part next lies before line, and max keeps the length at 0 instead of negative.
    part.end = std::max(line, next > 0 && body[next - 1] == '\r' ? next - 1 : next);
    parts->push_back(std::move(part));
    at = next + 1;
  }
}

std::shared_ptr<const Content> DecodeBase64(std::string_view text, bool* ok) {
  // 3 bytes for each 4 characters plus 3 for a remainder: 8 characters get 9 bytes and decode to
  // at most 6.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  EVP_ENCODE_CTX* ctx = EVP_ENCODE_CTX_new();
  EVP_DecodeInit(ctx);
  int written = 0, last = 0;
  *ok = EVP_DecodeUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &written,
                         reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())) >= 0 &&
        EVP_DecodeFinal(ctx, reinterpret_cast<unsigned char*>(out.data()) + written, &last) == 1;
  EVP_ENCODE_CTX_free(ctx);
  out.resize(static_cast<size_t>(written + last));
  return BytesContent(std::move(out));
}

}  // namespace

bool SplitMultipart(const std::shared_ptr<const Content>& body, const std::string& contentType, MultipartUpload* out,
                    std::string* error) {
  std::string boundary = BoundaryOf(contentType);
  if (boundary.empty()) {
    *error = PartCountMessage(0);
    return false;
  }
  std::string copy;
  const char* data = body->Data();
  // With no pointer to the body's bytes, they are read into copy, which text then views.
  const bool copied = !data;
  if (copied) {
    copy.resize(static_cast<size_t>(body->Size()));
    if (!body->Read(0, copy.data(), copy.size())) {
      *error = "Malformed multipart body.";
      return false;
    }
    data = copy.data();
  }
  std::string_view text(data, static_cast<size_t>(body->Size()));
  std::vector<Part> parts;
  if (!ReadParts(text, boundary, &parts)) {
    *error = "Malformed multipart body.";
    return false;
  }
  if (parts.size() != 2) {
    *error = PartCountMessage(parts.size());
    return false;
  }
  const Part& metadata = parts[0];
  const Part& media = parts[1];
  out->metadata = std::string(text.substr(metadata.start, metadata.end - metadata.start));
  auto type = media.headers.find("content-type");
  out->mediaType = type == media.headers.end() ? "" : type->second;
  auto encoding = media.headers.find("content-transfer-encoding");
  std::string_view bytes = text.substr(media.start, media.end - media.start);
  if (encoding != media.headers.end() && LowerAscii(encoding->second) == "base64") {
    bool ok = false;
    out->media = DecodeBase64(bytes, &ok);
    if (!ok) *error = "Malformed multipart body.";
    return ok;
  }
  // copy ends with this function, so media found in it needs its own bytes; otherwise the range is
  // handed on with the body and nothing is copied here.
  out->media = !copied ? PartContent(body, media.start, media.end - media.start) : BytesContent(std::string(bytes));
  return true;
}

}  // namespace nf::emu
