// Where an answer's body ends: a body whose end the answer announces (a length, a last chunk) must
// arrive whole, else the read fails with 12030; one that the closing connection ends is whole when it
// closes. Lengths are 64-bit throughout.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "tests/unit/winhttp/loopback_server.h"
#include "tests/unit/winhttp/winhttp_fixture.h"

namespace nf::test {
namespace {

constexpr const char* kChunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

struct BodyCase {
  const char* name;
  std::string answer;  // sent whole, then the connection closes
  DWORD error;         // of the read that ends the body
  size_t bytes;        // read before it
};

void PrintTo(const BodyCase& c, std::ostream* out) { *out << c.name; }

class BodyEnd : public ::testing::TestWithParam<BodyCase> {};

TEST_P(BodyEnd, ReadEndsAsTheAnswerSays) {
  const BodyCase& c = GetParam();
  LoopbackServer server([&](int fd) {
    ReadRequestHead(fd);
    SendAll(fd, c.answer);
  });
  Exchange x;
  ASSERT_TRUE(x.Open("127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), "GET", "/", false));
  ASSERT_EQ(x.SendAndReceive(), 0u);
  EXPECT_EQ(x.Status(), 200u);
  std::string body;
  EXPECT_EQ(x.ReadAll(&body), c.error);
  EXPECT_EQ(body.size(), c.bytes);
  if (c.error) return;
  // Trailers after a last chunk are no part of the answer's head.
  std::optional<std::string> raw = x.HeaderText(WINHTTP_QUERY_RAW_HEADERS_CRLF);
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->find("X-Checksum"), std::string::npos) << *raw;
  EXPECT_EQ(raw->find("\r\n\r\n"), raw->size() - 4) << *raw;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyEnd,
    ::testing::Values(
        BodyCase{"ChunkedCutBeforeTheLastChunk", std::string(kChunkedHead) + "5\r\nhello\r\n",
                 ERROR_WINHTTP_CONNECTION_ERROR, 5},
        BodyCase{"ChunkedCutInsideAChunk", std::string(kChunkedHead) + "a\r\nhel", ERROR_WINHTTP_CONNECTION_ERROR, 3},
        BodyCase{"LengthCutShort", "HTTP/1.1 200 OK\r\nContent-Length: 2000\r\n\r\n" + std::string(100, 'a'),
                 ERROR_WINHTTP_CONNECTION_ERROR, 100},
        BodyCase{"ChunkedWhole", std::string(kChunkedHead) + "5\r\nhello\r\n0\r\n\r\n", 0, 5},
        BodyCase{"ChunkedWholeWithATrailer", std::string(kChunkedHead) + "5\r\nhello\r\n0\r\nX-Checksum: 1\r\n\r\n", 0, 5},
        BodyCase{"LengthWhole", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 0, 5},
        BodyCase{"EndedByTheClose", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nhello", 0, 5}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

// 4 GiB + 100 bytes announced, 1 MiB sent: the length keeps all its bits and the cut is a failure.
TEST(LengthsPast4GiB, AnnouncedLengthKeepsItsBitsAndACutFails) {
  constexpr uint64_t kAnnounced = (1ull << 32) + 100;
  constexpr size_t kSent = 1024 * 1024;
  LoopbackServer server([&](int fd) {
    ReadRequestHead(fd);
    SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kAnnounced) + "\r\n\r\n");
    SendAll(fd, std::string(kSent, 'x'));
  });
  Exchange x;
  ASSERT_TRUE(x.Open("127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), "GET", "/", false));
  ASSERT_EQ(x.SendAndReceive(), 0u);
  EXPECT_EQ(x.HeaderText(WINHTTP_QUERY_CONTENT_LENGTH), std::to_string(kAnnounced));
  uint64_t length64 = 0;
  DWORD size = sizeof length64;
  ASSERT_TRUE(WinHttpQueryHeaders(x.request, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER64, nullptr,
                                  &length64, &size, nullptr));
  EXPECT_EQ(length64, kAnnounced);
  EXPECT_EQ(size, sizeof length64);
  // As a 32-bit number it does not fit: the query says so rather than give the low bits.
  DWORD length32 = 0;
  size = sizeof length32;
  EXPECT_FALSE(WinHttpQueryHeaders(x.request, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER, nullptr,
                                   &length32, &size, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ARITHMETIC_OVERFLOW);
  std::string body;
  EXPECT_EQ(x.ReadAll(&body), ERROR_WINHTTP_CONNECTION_ERROR);
  EXPECT_EQ(body.size(), kSent);
}

TEST(LengthsPast4GiB, NumbersThatAreNotLengthsAreRefused) {
  for (const char* value : {"-1", "+5", "12abc", "18446744073709551616"}) {
    LoopbackServer server([&](int fd) {
      ReadRequestHead(fd);
      SendAll(fd, std::string("HTTP/1.1 200 OK\r\nX-Length: ") + value + "\r\nContent-Length: 0\r\n\r\n");
    });
    Exchange x;
    ASSERT_TRUE(x.Open("127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), "GET", "/", false));
    ASSERT_EQ(x.SendAndReceive(), 0u);
    uint64_t number = 0;
    DWORD size = sizeof number;
    EXPECT_FALSE(WinHttpQueryHeaders(x.request, WINHTTP_QUERY_CUSTOM | WINHTTP_QUERY_FLAG_NUMBER64, u"X-Length",
                                     &number, &size, nullptr))
        << value;
    EXPECT_EQ(GetLastError(), ERROR_WINHTTP_INVALID_HEADER) << value;
  }
}

// An upload's length from its own Content-Length header goes on the wire with all its bits.
TEST(LengthsPast4GiB, UploadLengthFromTheHeaderKeepsItsBits) {
  std::promise<std::string> head;
  LoopbackServer server([&](int fd) { head.set_value(ReadRequestHead(fd)); });
  Exchange x;
  ASSERT_TRUE(x.Open("127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), "PUT", "/big", false));
  ASSERT_TRUE(WinHttpAddRequestHeaders(x.request, u"Content-Length: 5000000000", static_cast<DWORD>(-1),
                                       WINHTTP_ADDREQ_FLAG_ADD));
  ASSERT_TRUE(WinHttpSendRequest(x.request, nullptr, 0, nullptr, 0, WINHTTP_IGNORE_REQUEST_TOTAL_LENGTH, 0))
      << GetLastError();
  auto future = head.get_future();
  ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  std::string text = future.get();
  EXPECT_NE(text.find("Content-Length: 5000000000\r\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace nf::test
