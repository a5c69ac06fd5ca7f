// Reading one parameter of an address's query, as the relay's "gdlogin" address is read.
#pragma once

#include <string>

// The value of the first parameter named exactly name: the query (after the first '?') split at '&',
// each part "name=value" compared by its name alone. Empty when there is no '?' or no such parameter.
// The value is returned as it stands, without percent-decoding.
[[nodiscard]] std::u16string GetUrlQueryValue(const std::u16string& url, const std::u16string& name);
