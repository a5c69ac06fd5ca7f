/*
 * Finds one query parameter by walking the parts between '&' signs through a view of the address,
 * so that nothing but the returned value is copied.
 */
#include "ui/sign_in/url_query.h"

#include <string_view>

std::u16string GetUrlQueryValue(const std::u16string& url, const std::u16string& name) {
  const size_t question = url.find(u'?');
  if (url.empty() || question == std::u16string::npos) return u"";
  const std::u16string_view query = std::u16string_view(url).substr(question + 1);
  size_t start = 0;
  while (start <= query.size()) {
    size_t end = query.find(u'&', start);
    if (end == std::u16string_view::npos) end = query.size();
    const std::u16string_view part = query.substr(start, end - start);
    if (part.size() > name.size() && part.substr(0, name.size()) == name && part[name.size()] == u'=') {
      return std::u16string(part.substr(name.size() + 1));
    }
    // After the last part end equals query.size(), so start moves past it and the loop stops.
    start = end + 1;
  }
  return u"";
}
