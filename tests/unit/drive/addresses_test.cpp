// Every address the module sends a request to, and the token requests' forms, byte for byte.
#include <gtest/gtest.h>

#include <functional>

#include "cloud/drive/drive_api.h"
#include "platform/base/utf.h"

namespace {

// The expected addresses all begin with this origin; cutting it off leaves the path and query,
// which must stay the same under any other origin.
constexpr std::u16string_view kGoogle = u"https://www.googleapis.com";

// One row of the table: a way to build an address and the text it must give. The builder takes the
// GoogleAddresses object as an argument, so the same row can run against the default origins and
// against injected ones.
struct AddressCase {
  const char* name;
  std::function<std::u16string(const GoogleAddresses&)> build;
  std::u16string_view expected;  // with Google's origin
  // Selects the injected origin the address must use: the token origin if true, the Drive API's
  // origin if not.
  bool onTokenOrigin = false;
};

// Ids are escaped on their way into an address: "a b/c?d" becomes a%20b%2Fc%3Fd, so its slash and
// question mark start neither a path segment nor a query. In the listing, the & of the odd folder
// ID becomes %26, so its orderBy does not turn into a parameter of its own. The fixed field list
// is not escaped here and keeps its two blanks.
const AddressCase kAddresses[] = {
    {"token", [](const GoogleAddresses& a) { return a.Token(); }, u"https://www.googleapis.com/oauth2/v3/token", true},
    {"about", [](const GoogleAddresses& a) { return a.About(); }, u"https://www.googleapis.com/drive/v2/about"},
    {"file creation", [](const GoogleAddresses& a) { return a.Files(); }, u"https://www.googleapis.com/drive/v2/files"},
    {"root", [](const GoogleAddresses& a) { return a.Root(); }, u"https://www.googleapis.com/drive/v2/files/root"},
    {"item", [](const GoogleAddresses& a) { return a.Item(u"1AbC-d_9"); },
     u"https://www.googleapis.com/drive/v2/files/1AbC-d_9"},
    {"item with an ID that needs escapes", [](const GoogleAddresses& a) { return a.Item(u"a b/c?d"); },
     u"https://www.googleapis.com/drive/v2/files/a%20b%2Fc%3Fd"},
    {"listing",
     [](const GoogleAddresses& a) { return a.Listing(u"0Fold-er_1"); },
     u"https://www.googleapis.com/drive/v2/files/?fields=nextLink,+items(id,+title,+etag,+parents(+id),"
     u"+labels(+hidden, +trashed),+owners(+emailAddress, +displayName),+selfLink,+mimeType,+createdDate,"
     u"+modifiedDate,+modifiedByMeDate,+fileSize)&q=%270Fold-er_1%27+in+parents+and+trashed+%3D+false"
     u"&maxResults=1000&orderBy=title_natural"},
    {"listing of a folder ID that would end the query",
     [](const GoogleAddresses& a) { return a.Listing(u"x' or '1&orderBy=x"); },
     u"https://www.googleapis.com/drive/v2/files/?fields=nextLink,+items(id,+title,+etag,+parents(+id),"
     u"+labels(+hidden, +trashed),+owners(+emailAddress, +displayName),+selfLink,+mimeType,+createdDate,"
     u"+modifiedDate,+modifiedByMeDate,+fileSize)&q=%27x%27%20or%20%271%26orderBy%3Dx%27+in+parents+and+trashed+%3D+"
     u"false&maxResults=1000&orderBy=title_natural"},
    {"download", [](const GoogleAddresses& a) { return a.Media(u"F1"); },
     u"https://www.googleapis.com/drive/v2/files/F1?alt=media"},
    {"export", [](const GoogleAddresses& a) { return a.PdfExport(u"D1"); },
     u"https://www.googleapis.com/drive/v2/files/D1/export?mimeType=application/pdf"},
    {"upload", [](const GoogleAddresses& a) { return a.Upload(u"F1"); },
     u"https://www.googleapis.com/upload/drive/v2/files/F1?uploadType=media"},
};

TEST(GoogleAddresses, EveryAddressIsBuiltFromItsOrigin) {
  // The two origins differ from Google's and from each other, so an address with a fixed origin,
  // or one that took the wrong origin of the pair, would fail.
  const GoogleAddresses injected(GoogleOrigins{u"https://drive.test:8443", u"https://token.test"});
  for (const AddressCase& c : kAddresses) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.build(kGoogleAddresses), c.expected);
    // The cut below removes a fixed number of characters, which is right only if the expected text
    // really begins with this origin.
    ASSERT_EQ(c.expected.substr(0, kGoogle.size()), kGoogle);
    std::u16string rest(c.expected.substr(kGoogle.size()));
    std::u16string origin(c.onTokenOrigin ? injected.origins().token : injected.origins().driveApi);
    EXPECT_EQ(c.build(injected), origin + rest);
  }
}

TEST(GoogleAddresses, TokenFormsNameTheirFieldsInOrderAndEncodeTheValues) {
  struct Case {
    const char* name;
    std::u16string form;
    std::u16string_view expected;
  };
  // Values are escaped as UTF-8 bytes, with a blank as %20 and not as a plus sign. The character
  // U+00E9 gives %C3%A9, and U+1F600, two units in UTF-16, has to be joined before it gives the
  // four bytes %F0%9F%98%80. An empty secret keeps its field, as client_secret= with nothing after
  // it.
  const Case cases[] = {
      {"exchange", TokenExchangeForm(u"4/0Ab+c", u"12-x.apps.example", u"s3&cr=t", u"http://127.0.0.1:8080/cb?a=1"),
       u"code=4%2F0Ab%2Bc&client_id=12-x.apps.example&client_secret=s3%26cr%3Dt"
       u"&redirect_uri=http%3A%2F%2F127.0.0.1%3A8080%2Fcb%3Fa%3D1&grant_type=authorization_code"},
      {"refresh", TokenRefreshForm(u"1//r t", u"id", u"", u"https://example.com/"),
       u"refresh_token=1%2F%2Fr%20t&client_id=id&client_secret=&redirect_uri=https%3A%2F%2Fexample.com%2F"
       u"&grant_type=refresh_token"},
      {"non-ASCII values", TokenRefreshForm(u"\u00E9\u20AC", u"id", u"\U0001F600", u"r"),
       u"refresh_token=%C3%A9%E2%82%AC&client_id=id&client_secret=%F0%9F%98%80&redirect_uri=r"
       u"&grant_type=refresh_token"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.form, c.expected) << c.name;
}

}  // namespace
