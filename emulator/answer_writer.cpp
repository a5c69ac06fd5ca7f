/*
 * Turns an answer into an httplib response and, when a fault is given, makes its delivery fail or
 * stall at a chosen byte. Intact in-memory bodies are handed over whole; everything else is
 * wrapped in Slices and pulled by httplib through a provider, piece by piece. The providers hold
 * request by reference, so it must outlive the sending, while the slices are shared and keep the
 * content alive.
 */
#include "emulator/answer_writer.h"

#include <openssl/ssl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace nf::emu {
namespace {

// Plain answers go out in large writes; chunked ones keep chunks of the size clients meet in the field.
constexpr size_t kSlice = 256 * 1024;
constexpr size_t kChunk = 64 * 1024;

// Pieces of a content: pointers into its memory where it has it, else copies into one reused buffer.
class Slices {
 public:
  explicit Slices(std::shared_ptr<const Content> content) : content_(std::move(content)), data_(content_->Data()) {}
  uint64_t Size() const { return content_->Size(); }
  // n bytes from offset, or nullptr when they cannot be read.
  const char* At(uint64_t offset, size_t n) {
    // No range check here: the providers keep offset + n within the content's size.
    if (data_) return data_ + offset;
    if (buffer_.size() < n) buffer_.resize(n);
    return content_->Read(offset, buffer_.data(), n) ? buffer_.data() : nullptr;
  }

 private:
  // Must stay declared before data_: members are initialised in this order, and data_ is taken
  // from content_ after the parameter has been moved away.
  std::shared_ptr<const Content> content_;
  const char* data_;
  std::vector<char> buffer_;
};

bool IsChunked(FaultKind kind) {
  return kind == FaultKind::Chunked || kind == FaultKind::ChunkedDrop || kind == FaultKind::ChunkedReset;
}

}  // namespace

// connect to AF_UNSPEC disconnects a TCP socket abortively; the descriptor stays valid for httplib to close.
void CutConnection(const httplib::Request& request, bool reset) {
  int fd = request.ssl ? SSL_get_fd(request.ssl) : -1;
  if (fd < 0) return;
  if (reset) {
    sockaddr address{};
    address.sa_family = AF_UNSPEC;
    connect(fd, &address, sizeof address);
  } else {
    shutdown(fd, SHUT_RDWR);
  }
}

void WriteAnswer(const httplib::Request& request, httplib::Response& response, Answer answer, std::optional<Fault> cut) {
  response.status = answer.status;
  for (const auto& [name, value] : answer.headers) response.set_header(name, value);
  if (!cut && !answer.content) {
    response.set_content(answer.body, answer.contentType.c_str());
    return;
  }
  auto slices = std::make_shared<Slices>(answer.content ? answer.content : BytesContent(std::move(answer.body)));
  if (cut && IsChunked(cut->kind)) {
    // A plain chunked answer runs to the end of the content. The two cut forms stop at cut->bytes
    // or at the end, whichever comes first, and even at the end the closing chunk is withheld.
    uint64_t limit = cut->kind == FaultKind::Chunked ? slices->Size() : std::min(cut->bytes, slices->Size());
    bool ends = cut->kind != FaultKind::Chunked;
    bool reset = cut->kind == FaultKind::ChunkedReset;
    response.set_chunked_content_provider(
        answer.contentType.c_str(), [slices, limit, ends, reset, &request](size_t offset, httplib::DataSink& sink) {
          if (offset >= limit) {
            // Cut before returning false, so that the client sees the FIN or RST asked for;
            // sink.done() instead writes the closing chunk of a complete body.
            if (ends) {
              CutConnection(request, reset);
              return false;
            }
            sink.done();
            return true;
          }
          size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, limit - offset));
          const char* bytes = slices->At(offset, n);
          return bytes && sink.write(bytes, n);
        });
    return;
  }
  bool longLength = cut && cut->kind == FaultKind::LongLength;
  bool cuts = cut && (cut->kind == FaultKind::Drop || cut->kind == FaultKind::Reset);
  // The announced length and the bytes sent are set apart on purpose. With 1000 bytes of content,
  // a Drop at 400 announces 1000 and sends 400; a LongLength of 1500 announces 1500 and sends
  // 1000. Either way the provider is asked for more than it has and cuts the connection.
  uint64_t announced = longLength ? cut->bytes : slices->Size();
  uint64_t limit = cuts ? std::min(cut->bytes, slices->Size()) : slices->Size();
  bool reset = cut && cut->kind == FaultKind::Reset;
  uint64_t pauseAt = cut && cut->kind == FaultKind::Pause ? cut->bytes : UINT64_MAX;
  // Shared, so that clearing the callback after its one run holds for every copy of the provider.
  auto whilePaused = std::make_shared<std::function<void()>>(cut ? cut->whilePaused : nullptr);
  response.set_content_provider(
      static_cast<size_t>(announced), answer.contentType.c_str(),
      [slices, limit, reset, pauseAt, whilePaused, &request](size_t offset, size_t length, httplib::DataSink& sink) {
        if (offset >= limit) {
          CutConnection(request, reset);
          return false;
        }
        if (offset >= pauseAt && *whilePaused) {
          (*whilePaused)();
          *whilePaused = nullptr;
        }
        // Ends a slice exactly at the pause. With pauseAt at 300 KiB, 256 KiB and then 44 KiB go
        // out, the callback runs, and the rest follows.
        uint64_t end = offset < pauseAt ? std::min(limit, pauseAt) : limit;
        size_t n = static_cast<size_t>(std::min<uint64_t>({length, kSlice, end - offset}));
        const char* bytes = slices->At(offset, n);
        return bytes && sink.write(bytes, n);
      });
}

}  // namespace nf::emu
