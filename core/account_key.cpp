/*
 * Tests each UTF-16 unit: a space (0x20) passes, 0x1F fails.
 */
#include "core/account_key.h"

#include <algorithm>

bool IsUsableAccountKey(const std::u16string& account) {
  return !account.empty() &&
         std::none_of(account.begin(), account.end(), [](char16_t c) { return c == u'\\' || c < 0x20 || c == 0x7F; });
}
