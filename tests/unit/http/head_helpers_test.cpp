// Verbs, object names and header texts by request type.
#include <gtest/gtest.h>

#include "cloud/http/head_helpers.h"
#include "cloud/http/http_url.h"
#include "tests/support/in_process/linked_module_test.h"

namespace {

using nf::test::LinkedModuleTest;

// Checks how a numeric request type picks the verb, the object name and the header lines for a URL
// with the path /a/b and the query x=1. A helper gets its type when it is made and reads the URL
// through m_url, which has to be set first: without it the object name is empty. The name is the
// folder, the path, the path with its query, or a fixed file in the folder. The unlisted type 99
// gives the same result as type 0.
TEST(RequestTypes, VerbAndObjectNameByType) {
  CHttpUrl url(u"https://host/a/b?x=1");
  const std::tuple<int32_t, const char16_t*, const char16_t*> cases[] = {
      {0, u"POST", u"/a/"},      {1, u"GET", u"/a/b"},        {2, u"GET", u"/a/b"},
      {3, u"PUT", u"/a/b"},      {4, u"OPTIONS", u"/a/"},     {5, u"GET", u"/a/_vti_inf.html"},
      {7, u"PROPFIND", u"/a/b"}, {8, u"HEAD", u"/a/b"},       {9, u"DELETE", u"/a/b"},
      {10, u"MKCOL", u"/a/"},    {11, u"POST", u"/a/b?x=1"},  {12, u"GET", u"/a/b?x=1"},
      {13, u"DELETE", u"/a/b?x=1"}, {14, u"PUT", u"/a/b?x=1"}, {99, u"POST", u"/a/"},
  };
  for (auto [type, verb, object] : cases) {
    CRPCpkgHeadHelper helper(type);
    helper.m_url = &url;
    EXPECT_EQ(helper.GetVerb(), verb) << type;
    EXPECT_EQ(helper.GetObjectName(), object) << type;
  }
  CRPCpkgHeadHelper withoutUrl(12);
  EXPECT_EQ(withoutUrl.GetObjectName(), u"");
}

TEST_F(LinkedModuleTest, HeaderTextsOfTheHelpers) {
  StartModule();
  CHttpUrl url(u"https://host/a/b?x=1");
  // Takes the base class, so both kinds of helper pass through it, and starts from an empty text
  // because AppendHeaders adds to what it is given.
  auto headers = [&](CHttpHeadHelper& helper) {
    helper.m_url = &url;
    std::u16string text;
    helper.AppendHeaders(text);
    return text;
  };
  const std::u16string twoLines = u"Authorization: Bearer T\r\nContent-Type: application/json; charset=UTF-8";
  // The word NONE, in either case, suppresses every header, whereas an empty text still gets the
  // default form content type.
  CRPCpkgHeadHelperOneDrive none(12, u"NONE");
  CRPCpkgHeadHelperOneDrive mixedCase(12, u"None");
  CRPCpkgHeadHelperOneDrive empty(12, u"");
  CRPCpkgHeadHelperOneDrive full(11, twoLines);
  CRPCpkgHeadHelper fallback(14, u"Authorization: Bearer T");
  CRPCpkgHeadHelper frontPage(6, u"Authorization: Bearer T");
  EXPECT_EQ(headers(none), u"");
  EXPECT_EQ(headers(mixedCase), u"");
  // Asked again, as after a return to the first state: still no header.
  EXPECT_EQ(headers(none), u"");
  EXPECT_EQ(headers(empty), u"Content-Type: application/x-www-form-urlencoded");
  // A text that brings its own Content-Type is kept as it is, with no default added.
  EXPECT_EQ(headers(full), twoLines);
  EXPECT_EQ(headers(fallback), u"Authorization: Bearer T");
  // Type 6 drops the given Authorization line and writes three fixed lines, each ended by a line
  // break: 49 + 59 + 32 = 140 characters.
  EXPECT_EQ(headers(frontPage),
            u"Content-Type: application/x-www-form-urlencoded\r\nX-Vermeer-Content-Type: "
            u"application/x-www-form-urlencoded\r\nX-FORMS_BASED_AUTH_ACCEPTED: t\r\n");
  EXPECT_EQ(headers(frontPage).size(), 140u);
}

}  // namespace
