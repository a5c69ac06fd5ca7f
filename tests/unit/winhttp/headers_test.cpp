// Request headers: only CRLF separates the lines of a header text, so no value can carry a header of
// its own onto the wire.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "tests/unit/winhttp/loopback_server.h"
#include "tests/unit/winhttp/winhttp_fixture.h"

namespace nf::test {
namespace {

// Offers each bad text through both ways a header can enter, then sends good headers and looks at
// the bytes the server received.
TEST(RequestHeaders, LineBreaksInsideAValueAreRefused) {
  // Declared before the server so that it still exists while the server's destructor joins the
  // thread that fills it.
  std::promise<std::string> head;
  LoopbackServer server([&](int fd) {
    head.set_value(ReadRequestHead(fd));
    SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  });
  Exchange x;
  ASSERT_TRUE(x.Open("127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), "GET", "/", false));
  // A lone CR, a lone LF, a lone LF after a proper CRLF, a CR at the very end, and the pair in the
  // wrong order.
  for (const char16_t* text : {u"X-A: a\rX-B: b", u"X-A: a\nX-B: b", u"X-A: a\r\nX-B: b\n", u"X-A: a\r",
                               u"X-A: a\n\rX-B: b"}) {
    // Clearing the code first proves that the error comes from the call below and not from the
    // round before.
    SetLastError(0);
    EXPECT_FALSE(WinHttpAddRequestHeaders(x.request, text, static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0);
    // This must fail before connecting: the server accepts a single connection, and the good
    // request further down needs it.
    EXPECT_FALSE(WinHttpSendRequest(x.request, text, static_cast<DWORD>(-1), nullptr, 0, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  ASSERT_TRUE(WinHttpAddRequestHeaders(x.request, u"X-A: a\r\nX-C: c\r\n", static_cast<DWORD>(-1),
                                       WINHTTP_ADDREQ_FLAG_ADD));
  ASSERT_EQ(x.SendAndReceive(), 0u);
  auto future = head.get_future();
  ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  std::string sent = future.get();
  // The leading CRLF shows that X-A starts a line of its own, and the match allows nothing between
  // the two headers.
  EXPECT_NE(sent.find("\r\nX-A: a\r\nX-C: c\r\n"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("X-B"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("\r\r"), std::string::npos) << sent;
}

// Agent, referrer and accept types are single values, so even a full CRLF, which separates lines
// in a header text, is refused in them. The session and connection opened in between are good,
// which leaves the bad value as the reason for each failure.
TEST(RequestHeaders, AgentAndReferrerWithLineBreaksAreRefused) {
  SetLastError(0);
  EXPECT_EQ(WinHttpOpen(u"agent\r\nX-B: b", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  HINTERNET session = WinHttpOpen(u"agent", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, nullptr, nullptr, 0);
  HINTERNET connection = WinHttpConnect(session, u"127.0.0.1", 80, 0);
  SetLastError(0);
  EXPECT_EQ(WinHttpOpenRequest(connection, u"GET", u"/", nullptr, u"https://a/\rX-B: b", nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  LPCWSTR types[] = {u"text/html\nX-B: b", nullptr};
  SetLastError(0);
  EXPECT_EQ(WinHttpOpenRequest(connection, u"GET", u"/", nullptr, nullptr, types, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  WinHttpCloseHandle(connection);
  WinHttpCloseHandle(session);
}

}  // namespace
}  // namespace nf::test
