// The account a picker call browses: the stored account used least recently.
#pragma once

#include <optional>
#include <string>

struct PickerAccount {
  std::u16string m_account;
  // The root folder's API link, a blank and the account's refresh token, as BrowseSite takes it.
  std::u16string m_linkText;
};

// None when the places store holds no account.
[[nodiscard]] std::optional<PickerAccount> OldestStoredAccount();
