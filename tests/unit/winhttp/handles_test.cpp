/*
 * Exercises the life of WinHTTP handles and the options kept on a request, without sending
 * anything. A session gives a connection and a connection gives a request, yet the tests close
 * them parents first, so a request has to outlive both. Failures are told apart by last error: a
 * closed handle, a live handle of the wrong kind, and a bad option value each have their own code.
 */
#include <gtest/gtest.h>

#include "platform/kernel/kernel.h"
#include "platform/winhttp/winhttp.h"

namespace {

TEST(Handles, ParentMayCloseFirstAndASecondCloseIsAnError) {
  HINTERNET session = WinHttpOpen(u"agent", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, nullptr, nullptr, 0);
  ASSERT_NE(session, nullptr);
  HINTERNET connection = WinHttpConnect(session, u"www.googleapis.com", 443, 0);
  ASSERT_NE(connection, nullptr);
  HINTERNET request = WinHttpOpenRequest(connection, u"GET", u"/x", nullptr, nullptr, nullptr, WINHTTP_FLAG_SECURE);
  ASSERT_NE(request, nullptr);

  // The module's order: connection, session, then request.
  EXPECT_TRUE(WinHttpCloseHandle(connection));
  EXPECT_TRUE(WinHttpCloseHandle(session));
  DWORD flags = 0, size = sizeof flags;
  // The query needs a live request, so its success after both parents are closed shows that the
  // request does not depend on their handles being open.
  EXPECT_TRUE(WinHttpQueryOption(request, WINHTTP_OPTION_SECURITY_FLAGS, &flags, &size));
  EXPECT_TRUE(WinHttpCloseHandle(request));

  // No handle is opened after the close, so the old value cannot have been given out again and
  // must be refused by close and query alike.
  EXPECT_FALSE(WinHttpCloseHandle(request));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(WinHttpQueryOption(request, WINHTTP_OPTION_SECURITY_FLAGS, &flags, &size));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Handles, AHandleOfTheWrongKindIsRefused) {
  HINTERNET session = WinHttpOpen(u"agent", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, nullptr, nullptr, 0);
  ASSERT_NE(session, nullptr);
  // The session is open and valid, so the error must name the wrong type and not an invalid
  // handle.
  EXPECT_FALSE(WinHttpSendRequest(session, nullptr, 0, nullptr, 0, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
  EXPECT_EQ(WinHttpOpenRequest(session, u"GET", u"/", nullptr, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
  EXPECT_TRUE(WinHttpCloseHandle(session));
}

TEST(Options, SecurityFlagsAndLogonPolicyReadBackAndDefaultsHold) {
  HINTERNET session = WinHttpOpen(u"agent", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, nullptr, nullptr, 0);
  HINTERNET connection = WinHttpConnect(session, u"host", 443, 0);
  HINTERNET request = WinHttpOpenRequest(connection, u"GET", u"/", nullptr, nullptr, nullptr, WINHTTP_FLAG_SECURE);
  ASSERT_NE(request, nullptr);

  DWORD value = 0, size = sizeof value;
  ASSERT_TRUE(WinHttpQueryOption(request, WINHTTP_OPTION_SECURITY_FLAGS, &value, &size));
  value |= SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_CN_INVALID | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID;
  ASSERT_TRUE(WinHttpSetOption(request, WINHTTP_OPTION_SECURITY_FLAGS, &value, sizeof value));
  DWORD readBack = 0;
  // The size is input as well as output, so it is set again before each query.
  size = sizeof readBack;
  ASSERT_TRUE(WinHttpQueryOption(request, WINHTTP_OPTION_SECURITY_FLAGS, &readBack, &size));
  // 0x100, 0x1000 and 0x2000 make 0x3100. The flags were added to what the request reported at
  // first, so the exact match also requires that a new request has no other bit set.
  EXPECT_EQ(readBack, 0x3100u);

  DWORD low = WINHTTP_AUTOLOGON_SECURITY_LEVEL_LOW;
  EXPECT_TRUE(WinHttpSetOption(request, WINHTTP_OPTION_AUTOLOGON_POLICY, &low, sizeof low));
  // The policy levels run from 0 to 2, so 7 must be refused.
  DWORD bad = 7;
  EXPECT_FALSE(WinHttpSetOption(request, WINHTTP_OPTION_AUTOLOGON_POLICY, &bad, sizeof bad));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  struct {
    DWORD option;
    DWORD milliseconds;
  } defaults[] = {{WINHTTP_OPTION_CONNECT_TIMEOUT, 60000}, {WINHTTP_OPTION_SEND_TIMEOUT, 30000}, {WINHTTP_OPTION_RECEIVE_TIMEOUT, 30000}};
  // No timeout was set on this request, so these are the defaults: 60 seconds to connect, 30 to
  // send and 30 to receive.
  for (const auto& d : defaults) {
    size = sizeof value;
    ASSERT_TRUE(WinHttpQueryOption(request, d.option, &value, &size));
    EXPECT_EQ(value, d.milliseconds) << d.option;
  }
  WinHttpCloseHandle(connection);
  WinHttpCloseHandle(session);
  WinHttpCloseHandle(request);
}

}  // namespace
