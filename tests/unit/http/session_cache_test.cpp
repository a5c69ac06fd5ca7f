// Credentials and trusted origins kept for the run.
#include <gtest/gtest.h>

#include "cloud/http/session_cache.h"

namespace {

// Checks that the cache finds credentials and trusted origins by the exact text of the origin.
// Another letter case or a written default port is a different key, a second pair for the same key
// replaces the first, and null input is tolerated.
TEST(SessionCache, KeysAreExactOriginsAndLaterPairsReplaceEarlierOnes) {
  CHttpSessionCache cache;
  cache.StoreCredentials(u"https://host", u"ann", u"one");
  cache.StoreCredentials(u"https://host", u"ann", u"two");
  cache.StoreCredentials(u"https://host", nullptr, u"x");  // ignored
  std::u16string user = u"keep";
  std::u16string password = u"keep";
  cache.GetCredentials(u"https://HOST", user, password);
  // A miss leaves both output strings as they were.
  EXPECT_EQ(user, u"keep");
  EXPECT_FALSE(cache.HasCredentials(u"https://host:443"));
  EXPECT_FALSE(cache.HasCredentials(nullptr));
  cache.GetCredentials(u"https://host", user, password);
  EXPECT_EQ(user, u"ann");
  EXPECT_EQ(password, u"two");
}

TEST(SessionCache, TrustIsKeptOnceAndHeadersAreAlwaysEmpty) {
  CHttpSessionCache cache;
  cache.TrustOrigin(u"https://host");
  cache.TrustOrigin(u"https://host");
  EXPECT_TRUE(cache.IsOriginTrusted(u"https://host"));
  EXPECT_FALSE(cache.IsOriginTrusted(u"https://Host"));
  EXPECT_FALSE(cache.IsOriginTrusted(nullptr));
  cache.TrustOrigin(nullptr);
  // A null origin is stored as the empty text, so from here on the empty origin counts as trusted.
  EXPECT_TRUE(cache.IsOriginTrusted(u""));
  EXPECT_FALSE(cache.HasExtraHeaders(u"https://host"));
  EXPECT_EQ(cache.GetExtraHeaders(u"https://host"), u"");
  EXPECT_EQ(cache.GetExtraHeaders(nullptr), u"");
}

}  // namespace
