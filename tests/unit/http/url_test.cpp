// The URL object and percent-decoding.
#include <gtest/gtest.h>

#include "cloud/http/http_url.h"
#include "cloud/http/percent_decode.h"
#include "platform/base/utf.h"

namespace {

// Runs URL texts through CHttpUrl and PercentDecodeUrl and compares the results with tables of
// expected parts. Parsing splits the text and decodes only the path; origin, path and extra info
// joined together give the whole text again. The later tests cover failed parses, copies, and
// origins that differ only in spelling.
struct Breakdown {
  const char16_t* url;
  const char16_t* scheme;
  const char16_t* host;
  int port;
  const char16_t* authority;
  const char16_t* origin;
  const char16_t* path;
  const char16_t* extra;
  const char16_t* directory;
  bool secure;
};

TEST(HttpUrl, BreaksAUrlIntoItsParts) {
  const Breakdown cases[] = {
      {u"https://host:8443/a/b/c.pdf?x=1", u"https", u"host", 8443, u"host:8443", u"https://host:8443",
       u"/a/b/c.pdf", u"?x=1", u"/a/b/", true},
      {u"http://host:443/x", u"http", u"host", 443, u"host:443", u"http://host:443", u"/x", u"", u"/", true},
      {u"HTTPS://host/x", u"HTTPS", u"host", 443, u"host", u"HTTPS://host", u"/x", u"", u"/", true},
      {u"http://host/x", u"http", u"host", 80, u"host", u"http://host", u"/x", u"", u"/", false},
      {u"https://host:/a/b//", u"https", u"host", 443, u"host", u"https://host", u"/a/b//", u"", u"/a/b/", true},
      {u"https://user:pw@host/p", u"https", u"host", 443, u"host", u"https://host", u"/p", u"", u"/", true},
      {u"https://www.googleapis.com?x=1", u"https", u"www.googleapis.com", 443, u"www.googleapis.com",
       u"https://www.googleapis.com", u"", u"?x=1", u"/", true},
      {u"https://host:8443#top", u"https", u"host", 8443, u"host:8443", u"https://host:8443", u"", u"#top", u"/", true},
      {u"http://host:?q", u"http", u"host", 80, u"host", u"http://host", u"", u"?q", u"/", false},
  };
  for (const Breakdown& c : cases) {
    SCOPED_TRACE(nf::Utf16ToUtf8(c.url));
    CHttpUrl url(c.url);
    ASSERT_TRUE(url.HasComponents());
    EXPECT_EQ(url.GetScheme(), c.scheme);
    EXPECT_EQ(url.GetHostName(), c.host);
    EXPECT_EQ(url.GetPort(), c.port);
    // User name and password are in neither the authority nor the origin: user:pw@host gives host.
    EXPECT_EQ(url.GetAuthority(), c.authority);
    EXPECT_EQ(url.GetOrigin(), c.origin);
    EXPECT_EQ(url.GetPath(), c.path);
    EXPECT_EQ(url.GetExtraInfo(), c.extra);
    // The directory runs to the last slash, with a doubled slash at the end reduced to one: /a/b//
    // gives /a/b/. An empty path gives /.
    EXPECT_EQ(url.GetPathDirectory(), c.directory);
    EXPECT_EQ(url.IsSecure(), c.secure);
    EXPECT_EQ(url.GetUrlText(), url.GetOrigin() + url.GetPath() + url.GetExtraInfo());
  }
}

TEST(HttpUrl, AQueryOrFragmentWithoutAPathIsKeptOnce) {
  for (const char16_t* text : {u"https://www.googleapis.com?x=1", u"https://host:8443#top", u"https://host?a=1#b"}) {
    CHttpUrl url(text);
    EXPECT_EQ(url.GetUrlText(), text);
  }
}

TEST(HttpUrl, ParseDecodesThePathButNotTheQuery) {
  CHttpUrl url(u"https://host/My%20Files/a%2Fb?q=%20");
  // %2F stays escaped, since a decoded slash would split one path segment into two.
  EXPECT_EQ(url.GetUrlText(), u"https://host/My Files/a%2Fb?q=%20");
  EXPECT_EQ(url.GetPath(), u"/My Files/a%2Fb");
  EXPECT_EQ(url.GetExtraInfo(), u"?q=%20");
}

TEST(HttpUrl, ControlCharactersDecodedIntoThePathAreEscapedAgain) {
  CHttpUrl url(u"https://host/a%0D%0AInjected:%20x%00y");
  // PercentDecodeUrl turns %0A into a real line feed, so the path needs its control characters
  // escaped again; the %20 beside them stays a space.
  EXPECT_EQ(url.GetPath(), u"/a%0D%0AInjected: x%00y");
  for (char16_t c : url.GetUrlText()) EXPECT_GE(c, 0x20);
}

TEST(HttpUrl, NullTextChangesNothingAndNonUrlsLeaveNoParts) {
  CHttpUrl url(u"https://host/a");
  EXPECT_FALSE(url.Parse(nullptr));
  // The null text was refused before any part was touched; the text that is no URL below clears
  // them all.
  EXPECT_EQ(url.GetHostName(), u"host");
  EXPECT_FALSE(url.Parse(u"not a url"));
  EXPECT_FALSE(url.HasComponents());
  EXPECT_EQ(url.GetOrigin(), u"");
  EXPECT_EQ(url.GetPath(), u"");
  EXPECT_FALSE(url.IsSecure());
  // With no parts left, the port falls back to 80.
  EXPECT_EQ(url.GetPort(), 80);
}

TEST(HttpUrl, CopiesKeepValidPartsOfTheirOwn) {
  auto original = std::make_unique<CHttpUrl>(u"https://host:8443/a/b?x=1");
  CHttpUrl copy(*original);
  CHttpUrl assigned;
  assigned = *original;
  original.reset();  // the copies must not point into the original's text
  for (const CHttpUrl* url : {&copy, &assigned}) {
    EXPECT_EQ(url->GetOrigin(), u"https://host:8443");
    EXPECT_EQ(url->GetPath(), u"/a/b");
    EXPECT_EQ(url->GetExtraInfo(), u"?x=1");
  }
}

TEST(HttpUrl, OriginsDifferInLetterCaseAndPort) {
  // Origins keep the spelling of the URL. The session cache compares them exactly, so these pairs
  // are separate entries there.
  EXPECT_NE(CHttpUrl(u"https://Host/a").GetOrigin(), CHttpUrl(u"https://host/a").GetOrigin());
  EXPECT_NE(CHttpUrl(u"https://host:443/a").GetOrigin(), CHttpUrl(u"https://host/a").GetOrigin());
}

TEST(PercentDecodeUrl, DecodesOnlyWhatItShould) {
  // %C3%A9 is one two-byte character: 0x03 shifted left by 6, plus 0x29, is U+00E9. %C1%BF would
  // give 0x7F, which fits in one byte, so it is not valid UTF-8 and stays. %2520 stays whole, so
  // decoding does not expose a new escape.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"%0A", u"\n"},
      {u"%1F", u"%1F"},
      {u"%7F", u"\x7F"},
      {u"%20%22%3C%60", u" \"<`"},
      {u"%24%3D%27", u"$='"},
      {u"%C3%A9", u"\u00E9"},
      {u"%c3%a9", u"\u00E9"},
      {u"%41", u"%41"},
      {u"%2F", u"%2F"},
      {u"%zz", u"%zz"},
      {u"100%", u"100%"},
      {u"%C3%", u"%C3%"},
      {u"%2520", u"%2520"},
      {u"", u""},
      {u"plain/text", u"plain/text"},
      // Pairs that are not one two-byte UTF-8 character stay as written.
      {u"%41%42", u"%41%42"},
      {u"%C3%41", u"%C3%41"},
      {u"%E2%82%AC", u"%E2%82%AC"},
      {u"%C1%BF", u"%C1%BF"},
      {u"%25%32%30", u"%25%32%30"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(PercentDecodeUrl(in), out) << nf::Utf16ToUtf8(in);
}

}  // namespace
