// Bodies move piece by piece in both directions: writes go out in blocks of bounded size, a read
// returns what has arrived, and memory stays flat whatever the size.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "emulator/content.h"
#include "tests/unit/winhttp/loopback_server.h"
#include "tests/unit/winhttp/winhttp_fixture.h"

namespace nf::test {
namespace {

using namespace std::chrono_literals;

// Appends n bytes to out, looping because recv may return fewer than asked. False means the peer
// closed or recv failed first; the bytes received until then stay in out.
bool ReadExactly(int fd, size_t n, std::string* out) {
  char buffer[4096];
  while (n > 0) {
    // Never asks for more than is still wanted, so bytes of the next part stay in the socket for
    // the next call.
    ssize_t got = recv(fd, buffer, std::min(n, sizeof buffer), 0);
    if (got <= 0) return false;
    out->append(buffer, static_cast<size_t>(got));
    n -= static_cast<size_t>(got);
  }
  return true;
}

// Small writes are kept until they make a block, which is on the wire before the write that fills it
// returns; the body's last write sends what is kept, however little.
TEST(StreamingOnTheWire, WritesGoOutInBlocksAndTheLastSendsTheRest) {
  constexpr size_t kChunk = 4096;
  constexpr size_t kBlock = 64 * 1024;
  // 65536 + 2 * 4096 = 73728 bytes. The two chunks after the full block cannot fill a second one,
  // so they reach the wire only because the body ends with them.
  constexpr size_t kBody = kBlock + 2 * kChunk;
  std::promise<std::string> head;
  std::promise<ssize_t> keptOnTheWire;
  std::promise<void> blockArrived, bodyArrived;
  std::promise<void> blockAlmostWritten;
  auto blockAlmostWrittenFuture = blockAlmostWritten.get_future();
  LoopbackServer server([&](int fd) {
    head.set_value(ReadRequestHead(fd));
    // The wait is bounded so that the handler returns even when the client's side stops early.
    if (blockAlmostWrittenFuture.wait_for(5s) != std::future_status::ready) return;
    char peek[kChunk];
    // MSG_PEEK leaves whatever has arrived in the socket for ReadExactly below, and MSG_DONTWAIT
    // makes an empty socket answer at once instead of blocking.
    keptOnTheWire.set_value(recv(fd, peek, sizeof peek, MSG_PEEK | MSG_DONTWAIT));
    std::string body;
    if (!ReadExactly(fd, kBlock, &body)) return;
    blockArrived.set_value();
    if (!ReadExactly(fd, kBody - kBlock, &body)) return;
    bodyArrived.set_value();
    SendAll(fd, "HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n");
  });
  Exchange x;
  ASSERT_TRUE(x.Open("127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), "PUT", "/upload/a b", false));
  ASSERT_TRUE(WinHttpAddRequestHeaders(x.request, u"Authorization: Bearer T\r\nContent-Type: application/pdf",
                                       static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD));
  // No body is passed here, only its total, which becomes the Content-Length checked below; the
  // chunks follow through WinHttpWriteData.
  ASSERT_TRUE(WinHttpSendRequest(x.request, nullptr, 0, nullptr, 0, static_cast<DWORD>(kBody), 0)) << GetLastError();
  std::string chunk(kChunk, 'x');
  auto write = [&] {
    DWORD written = 0;
    return WinHttpWriteData(x.request, chunk.data(), kChunk, &written) && written == kChunk;
  };
  // kBlock / kChunk is 16, so this writes 15 chunks, 61440 of the block's 65536 bytes.
  for (size_t i = 0; i + 1 < kBlock / kChunk; ++i) ASSERT_TRUE(write()) << i;
  // Everything but one chunk of the block is written, and none of it has gone yet.
  blockAlmostWritten.set_value();
  auto kept = keptOnTheWire.get_future();
  ASSERT_EQ(kept.wait_for(5s), std::future_status::ready);
  // -1 is recv finding nothing to read; 0 would mean a closed connection and a positive count that
  // bytes had gone out early.
  EXPECT_EQ(kept.get(), -1);
  // The sixteenth chunk completes the block, so the server must receive 65536 bytes before any
  // further write.
  ASSERT_TRUE(write());
  ASSERT_EQ(blockArrived.get_future().wait_for(5s), std::future_status::ready);
  // The first of these two writes leaves 4096 bytes of the body open; the second reaches the
  // announced total and must release both.
  ASSERT_TRUE(write());
  ASSERT_TRUE(write());
  ASSERT_EQ(bodyArrived.get_future().wait_for(5s), std::future_status::ready);
  ASSERT_TRUE(WinHttpReceiveResponse(x.request, nullptr)) << GetLastError();
  EXPECT_EQ(x.Status(), 201u);

  std::string h = head.get_future().get();
  // The blank in the object name given to Open has to be escaped on the request line.
  EXPECT_NE(h.find("PUT /upload/a%20b HTTP/1.1\r\n"), std::string::npos) << h;
  EXPECT_NE(h.find("User-Agent: KavroShareReview 1.0\r\n"), std::string::npos) << h;
  EXPECT_NE(h.find("Content-Length: 73728\r\n"), std::string::npos) << h;
  EXPECT_NE(h.find("Authorization: Bearer T\r\n"), std::string::npos) << h;
  EXPECT_EQ(h.find("Expect:"), std::string::npos) << h;
  EXPECT_EQ(h.find("Accept:"), std::string::npos) << h;
}

TEST(StreamingOnTheWire, AReadReturnsWhatHasArrivedAndZeroOnlyAtTheEnd) {
  std::promise<void> partRead;
  auto partReadFuture = partRead.get_future();
  LoopbackServer server([&](int fd) {
    ReadRequestHead(fd);
    // The header promises 2000 bytes but only 100 follow. The other 1900 are held back until the
    // client reports its first read.
    SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2000\r\n\r\n" + std::string(100, 'a'));
    if (partReadFuture.wait_for(5s) == std::future_status::ready) SendAll(fd, std::string(1900, 'b'));
  });
  Exchange x;
  ASSERT_TRUE(x.Open("127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), "GET", "/", false));
  ASSERT_EQ(x.SendAndReceive(), 0u);
  EXPECT_EQ(x.ContentLength(), 2000);
  char buffer[1024];
  DWORD read = 0;
  // The buffer has room for 1024 bytes, so a read that waited to fill it would not come back with
  // 100: the server sends more only after this read has returned.
  ASSERT_TRUE(WinHttpReadData(x.request, buffer, sizeof buffer, &read));
  EXPECT_EQ(read, 100u);
  partRead.set_value();
  size_t total = read;
  // The remaining 1900 bytes need at least two reads into 1024 bytes. How they are split is left
  // open; only the total and the closing read of 0 count.
  do {
    ASSERT_TRUE(WinHttpReadData(x.request, buffer, sizeof buffer, &read));
    total += read;
  } while (read > 0);
  EXPECT_EQ(total, 2000u);
}

// Peak resident memory of the whole process. The substr skips the six characters of the label, and
// stol skips the blanks before the number and stops at the unit. Gives -1 when the line is absent.
long PeakRssKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// On Linux, writing 5 here sets the peak back to the current resident size, so memory used by
// earlier tests does not hide growth in this one.
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The sanitizer's quarantine keeps freed memory resident, so the figure says nothing there.
bool RssIsMeaningful() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#else
  return true;
#endif
}

class LargeTransfers : public EmulatorTest {};

constexpr uint64_t kLarge = 64ull * 1024 * 1024;
// 16 MiB is a quarter of the 64 MiB body: room for buffers, but not for a transfer that holds the
// whole body.
constexpr long kAllowedGrowthKiB = 16 * 1024;

TEST_F(LargeTransfers, DownloadStreamsWithFlatMemory) {
  std::string id = emulator_->AddPatternFile(kUser, emulator_->RootFolderId(kUser), "big.bin",
                                             "application/octet-stream", kLarge, 7);
  Exchange x;
  ASSERT_TRUE(x.Open("www.googleapis.com", 443, "GET", "/drive/v2/files/" + id + "?alt=media", true));
  std::string auth = "Authorization: Bearer " + Token();
  ASSERT_TRUE(WinHttpAddRequestHeaders(x.request, Utf8ToUtf16(auth).c_str(), static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD));
  ResetPeakRss();
  // Must follow the reset, since the growth is measured as the later peak minus this figure.
  long before = PeakRssKiB();
  ASSERT_EQ(x.SendAndReceive(), 0u);
  ASSERT_EQ(x.Status(), 200u);
  EXPECT_EQ(x.ContentLength(), static_cast<long long>(kLarge));
  char buffer[1024], expected[1024];
  uint64_t offset = 0;
  bool same = true;
  while (true) {
    DWORD read = 0;
    ASSERT_TRUE(WinHttpReadData(x.request, buffer, sizeof buffer, &read)) << GetLastError();
    // The expected bytes are computed from the seed, the 7 given to AddPatternFile, and the
    // offset. No second copy of the body is needed, which would spoil the memory figure.
    emu::FillPattern(7, offset, expected, read);
    // Collected in one flag and checked after the loop, because a body of this size takes at least
    // 65536 reads and could otherwise report as many failures. The final read of 0 bytes compares
    // nothing and leaves the flag as it is.
    same = same && std::memcmp(buffer, expected, read) == 0;
    offset += read;
    if (read == 0) break;
  }
  EXPECT_EQ(offset, kLarge);
  EXPECT_TRUE(same);
  if (RssIsMeaningful()) {
    EXPECT_LT(PeakRssKiB() - before, kAllowedGrowthKiB);
  }
}

TEST_F(LargeTransfers, UploadStreamsWithFlatMemory) {
  std::string id = emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "up.bin", "application/octet-stream", "old");
  Exchange x;
  ASSERT_TRUE(x.Open("www.googleapis.com", 443, "PUT", "/upload/drive/v2/files/" + id + "?uploadType=media", true));
  std::string auth = "Authorization: Bearer " + Token();
  ASSERT_TRUE(WinHttpAddRequestHeaders(x.request, Utf8ToUtf16(auth).c_str(), static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD));
  ResetPeakRss();
  long before = PeakRssKiB();
  ASSERT_TRUE(WinHttpSendRequest(x.request, nullptr, 0, nullptr, 0, static_cast<DWORD>(kLarge), 0)) << GetLastError();
  char chunk[4096];
  // 64 MiB is a multiple of 4096, so this makes 16384 full writes and no short last one.
  for (uint64_t offset = 0; offset < kLarge; offset += sizeof chunk) {
    emu::FillPattern(9, offset, chunk, sizeof chunk);
    DWORD written = 0;
    ASSERT_TRUE(WinHttpWriteData(x.request, chunk, sizeof chunk, &written)) << GetLastError() << " at " << offset;
  }
  ASSERT_TRUE(WinHttpReceiveResponse(x.request, nullptr)) << GetLastError();
  EXPECT_EQ(x.Status(), 200u);
  if (RssIsMeaningful()) {
    EXPECT_LT(PeakRssKiB() - before, kAllowedGrowthKiB);
  }
  EXPECT_EQ(emulator_->GetFile(id)->size, kLarge);
  // Compared only after the memory check, so the work of producing the expected hash does not
  // count towards the peak.
  EXPECT_EQ(emulator_->FileSha256(id), emu::Sha256Hex(*emu::PatternContent(kLarge, 9)));
}

}  // namespace
}  // namespace nf::test

namespace nf::test {

// A body announced by its own Content-Length header, with the total ignored, as bodies of 4 GiB and
// more are sent: the header's length is the one on the wire.
TEST_F(EmulatorTest, LengthFromAContentLengthHeaderWhenTheTotalIsIgnored) {
  std::string id = emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "h.bin", "application/pdf", "old");
  Exchange x;
  ASSERT_TRUE(x.Open("www.googleapis.com", 443, "PUT", "/upload/drive/v2/files/" + id + "?uploadType=media", true));
  // The length written here must equal the size of the body below, because the send call gives no
  // total of its own.
  std::string headers = "Authorization: Bearer " + Token() + "\r\nContent-Length: 10000";
  ASSERT_TRUE(WinHttpAddRequestHeaders(x.request, Utf8ToUtf16(headers).c_str(), static_cast<DWORD>(-1),
                                       WINHTTP_ADDREQ_FLAG_ADD));
  ASSERT_TRUE(WinHttpSendRequest(x.request, nullptr, 0, nullptr, 0, WINHTTP_IGNORE_REQUEST_TOTAL_LENGTH, 0));
  std::string body(10000, 'h');
  for (size_t offset = 0; offset < body.size(); offset += 4096) {
    // 10000 bytes go out as 4096, 4096 and 1808; the min keeps the last write inside the body.
    DWORD n = static_cast<DWORD>(std::min<size_t>(4096, body.size() - offset));
    DWORD written = 0;
    ASSERT_TRUE(WinHttpWriteData(x.request, body.data() + offset, n, &written)) << GetLastError();
  }
  ASSERT_TRUE(WinHttpReceiveResponse(x.request, nullptr)) << GetLastError();
  EXPECT_EQ(x.Status(), 200u);
  EXPECT_EQ(emulator_->ReadFile(id), body);
}

}  // namespace nf::test
