/*
 * Checks how WinHttpCrackUrl splits a URL into scheme, host, port, path and extra part, and which
 * error it leaves for input it refuses. The table and the rejection cases start from a record that
 * asks for pointers into the caller's text, so a component is read by pointer and length together.
 * The last test hands in its own buffers instead and gets terminated copies. No test touches the
 * network.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/kernel.h"
#include "platform/winhttp/winhttp.h"

namespace {

// The record as the URL object prepares it before every crack.
URL_COMPONENTS Prepared() {
  URL_COMPONENTS uc{};
  uc.dwStructSize = sizeof uc;
  // With a null pointer, a length of -1 asks for that component as a pointer into the text. User
  // name and password keep length 0, so their pointers must stay null even for a URL that carries
  // both.
  uc.dwSchemeLength = uc.dwHostNameLength = uc.dwUrlPathLength = uc.dwExtraInfoLength = static_cast<DWORD>(-1);
  return uc;
}

std::u16string Part(LPCWSTR p, DWORD n) { return p ? std::u16string(p, n) : u"<null>"; }

struct CrackCase {
  std::u16string url;
  INTERNET_SCHEME scheme;
  std::u16string host;
  INTERNET_PORT port;
  std::u16string path;
  std::u16string extra;
};

class CrackUrlTable : public ::testing::TestWithParam<CrackCase> {};

TEST_P(CrackUrlTable, GivesPointersIntoTheText) {
  const CrackCase& c = GetParam();
  URL_COMPONENTS uc = Prepared();
  ASSERT_TRUE(WinHttpCrackUrl(c.url.c_str(), static_cast<DWORD>(c.url.size()), 0, &uc)) << GetLastError();
  EXPECT_EQ(uc.nScheme, c.scheme);
  EXPECT_EQ(Part(uc.lpszHostName, uc.dwHostNameLength), c.host);
  EXPECT_EQ(uc.nPort, c.port);
  EXPECT_EQ(Part(uc.lpszUrlPath, uc.dwUrlPathLength), c.path);
  EXPECT_EQ(Part(uc.lpszExtraInfo, uc.dwExtraInfoLength), c.extra);
  // Pointers, not copies: the host points into the caller's text, with the rest of the URL after it.
  EXPECT_GE(uc.lpszHostName, c.url.c_str());
  EXPECT_LT(uc.lpszHostName, c.url.c_str() + c.url.size());
  EXPECT_EQ(uc.lpszUserName, nullptr);
  EXPECT_EQ(uc.lpszPassword, nullptr);
}

// The port follows the scheme only when none is given: "host:" yields 443 for https, while http
// with :443 stays HTTP. Escapes and spaces come back unchanged, the brackets stay on an IPv6 host,
// and a query straight after the host leaves an empty path.
INSTANTIATE_TEST_SUITE_P(
    Urls, CrackUrlTable,
    ::testing::Values(
        CrackCase{u"https://host:8443/a/b/c.pdf?x=1", INTERNET_SCHEME_HTTPS, u"host", 8443, u"/a/b/c.pdf", u"?x=1"},
        CrackCase{u"http://host/x", INTERNET_SCHEME_HTTP, u"host", 80, u"/x", u""},
        CrackCase{u"HTTPS://host/x", INTERNET_SCHEME_HTTPS, u"host", 443, u"/x", u""},
        CrackCase{u"http://host:443/x", INTERNET_SCHEME_HTTP, u"host", 443, u"/x", u""},
        CrackCase{u"https://host:/x", INTERNET_SCHEME_HTTPS, u"host", 443, u"/x", u""},
        CrackCase{u"https://user:pw@host/My Files/a%2Fb?q=%20", INTERNET_SCHEME_HTTPS, u"host", 443, u"/My Files/a%2Fb", u"?q=%20"},
        CrackCase{u"https://www.googleapis.com?x", INTERNET_SCHEME_HTTPS, u"www.googleapis.com", 443, u"", u"?x"},
        CrackCase{u"https://[::1]:8080/p#frag", INTERNET_SCHEME_HTTPS, u"[::1]", 8080, u"/p", u"#frag"}));

TEST(CrackUrl, RejectsWhatIsNotAnHttpUrl) {
  struct Bad {
    std::u16string url;
    DWORD error;
  } cases[] = {{u"ftp://host/x", ERROR_WINHTTP_UNRECOGNIZED_SCHEME},
               {u"not a url", ERROR_WINHTTP_UNRECOGNIZED_SCHEME},
               {u"https:///path", ERROR_WINHTTP_INVALID_URL},
               {u"https://host:99999/", ERROR_WINHTTP_INVALID_URL},
               {u"https://host:12a/", ERROR_WINHTTP_INVALID_URL}};
  // The three https texts fail for different reasons: no host, a port above 65535, and a port that
  // is not all digits. A length of 0 makes the call measure the text by its terminator.
  for (const Bad& bad : cases) {
    URL_COMPONENTS uc = Prepared();
    EXPECT_FALSE(WinHttpCrackUrl(bad.url.c_str(), 0, 0, &uc));
    EXPECT_EQ(GetLastError(), bad.error) << std::string(bad.url.begin(), bad.url.end());
  }
  URL_COMPONENTS wrongSize = Prepared();
  wrongSize.dwStructSize = 4;
  EXPECT_FALSE(WinHttpCrackUrl(u"https://host/", 0, 0, &wrongSize));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(CrackUrl, CopiesIntoBuffersAndSaysWhenOneIsTooSmall) {
  WCHAR host[16], user[8];
  URL_COMPONENTS uc{};
  uc.dwStructSize = sizeof uc;
  uc.lpszHostName = host;
  uc.dwHostNameLength = 16;
  uc.lpszUserName = user;
  uc.dwUserNameLength = 8;
  ASSERT_TRUE(WinHttpCrackUrl(u"http://bob@example.org/", 0, 0, &uc));
  EXPECT_EQ(std::u16string(host), u"example.org");
  EXPECT_EQ(uc.dwHostNameLength, 11u);
  EXPECT_EQ(std::u16string(user), u"bob");

  // The length field is both input and output, so it has to be set again before the second call.
  // On success it counts 11 characters for "example.org"; when the buffer is too small it gives
  // the size needed with the terminator, 12.
  uc.dwHostNameLength = 5;
  EXPECT_FALSE(WinHttpCrackUrl(u"http://bob@example.org/", 0, 0, &uc));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(uc.dwHostNameLength, 12u);
}

}  // namespace
