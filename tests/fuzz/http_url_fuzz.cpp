// The URL object: a parse either gives all parts or none; the origin and path it keeps hold no control
// character (they go into the request line); its text is a normal form whose parse gives the same parts;
// copies crack their own text into the same parts.
#include <cstdint>
#include <string>

#include "cloud/http/http_url.h"
#include "platform/base/utf.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

using nf::fuzz::Printable;

std::string Parts(const CHttpUrl& url) {
  return "scheme=" + Printable(url.GetScheme()) + " host=" + Printable(url.GetHostName()) +
         " port=" + std::to_string(url.GetPort()) + " authority=" + Printable(url.GetAuthority()) +
         " path=" + Printable(url.GetPath()) + " extra=" + Printable(url.GetExtraInfo()) +
         " text=" + Printable(url.GetUrlText());
}

bool SameParts(const CHttpUrl& a, const CHttpUrl& b) {
  return a.HasComponents() == b.HasComponents() && a.GetScheme() == b.GetScheme() &&
         a.GetHostName() == b.GetHostName() && a.GetPort() == b.GetPort() && a.GetAuthority() == b.GetAuthority() &&
         a.GetOrigin() == b.GetOrigin() && a.GetPath() == b.GetPath() && a.GetExtraInfo() == b.GetExtraInfo() &&
         a.IsSecure() == b.IsSecure();
}

bool HasControl(const std::u16string& text) {
  for (char16_t c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

void CheckNoParts(const CHttpUrl& url, const std::string& what) {
  NF_FUZZ_CHECK(url.GetScheme().empty() && url.GetHostName().empty() && url.GetOrigin().empty() &&
                    url.GetPath().empty() && url.GetExtraInfo().empty() && url.GetPort() == 80 && !url.IsSecure(),
                "a failed parse left parts: " + what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The object takes a C string: the text ends at its first NUL.
  const std::u16string input = nf::fuzz::WideText(data, size);
  const std::u16string given(input.c_str());
  CHttpUrl url;
  const bool ok = url.Parse(given.c_str());
  const std::string what = "input " + Printable(given) + "; " + Parts(url);
  NF_FUZZ_CHECK(ok == url.HasComponents(), "the parse result and the parts disagree: " + what);
  if (!ok) {
    CheckNoParts(url, what);
    return 0;
  }

  NF_FUZZ_CHECK(nf::EqualsIgnoreCase(url.GetScheme(), u"http") || nf::EqualsIgnoreCase(url.GetScheme(), u"https"),
                "an unknown scheme was kept: " + what);
  NF_FUZZ_CHECK(url.IsSecure() == (url.GetPort() == 443 || nf::EqualsIgnoreCase(url.GetScheme(), u"https")),
                "secure against port and scheme: " + what);
  NF_FUZZ_CHECK(!url.GetHostName().empty(), "a URL without a host: " + what);
  NF_FUZZ_CHECK(url.GetOrigin() == url.GetScheme() + u"://" + url.GetAuthority(), "origin against authority: " + what);
  NF_FUZZ_CHECK(url.GetAuthority().find_first_of(u"/?#") == std::u16string::npos,
                "the authority runs into the path or query: " + what);
  NF_FUZZ_CHECK(url.GetPath().empty() || url.GetPath()[0] == u'/', "a path that does not start with '/': " + what);
  NF_FUZZ_CHECK(!HasControl(url.GetOrigin() + url.GetPath()), "a control character in the origin or path: " + what);
  NF_FUZZ_CHECK(url.GetUrlText().size() <= 3 * given.size(), "the URL text grew beyond its escapes: " + what);
  const std::u16string directory = url.GetPathDirectory();
  NF_FUZZ_CHECK(!directory.empty() && directory.back() == u'/', "a directory that does not end in '/': " + what);

  // The kept text is a normal form: it parses into the same parts, and its own text is kept unchanged.
  CHttpUrl again;
  NF_FUZZ_CHECK(again.Parse(url.GetUrlText().c_str()), "the kept text does not parse: " + what);
  NF_FUZZ_CHECK(SameParts(url, again), "the kept text parses into other parts: " + what + " / " + Parts(again));
  CHttpUrl third(again.GetUrlText().c_str());
  NF_FUZZ_CHECK(third.GetUrlText() == again.GetUrlText(), "the normal form is not stable: " + what);

  CHttpUrl copy(url);
  CHttpUrl assigned;
  assigned = url;
  NF_FUZZ_CHECK(SameParts(url, copy) && copy.GetUrlText() == url.GetUrlText(), "a copy differs: " + what);
  NF_FUZZ_CHECK(SameParts(url, assigned) && assigned.GetUrlText() == url.GetUrlText(), "an assigned copy differs: " + what);

  // A failed parse into a used object leaves no parts.
  NF_FUZZ_CHECK(!assigned.Parse(u"no url"), "a text without a scheme parsed");
  CheckNoParts(assigned, what);
  return 0;
}
