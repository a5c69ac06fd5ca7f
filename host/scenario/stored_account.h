// A signed-in account in the host's settings, written as the module writes one (and as --show-stores
// reads it): under "Google-Docs\Sites" the value "<seconds>@<e-mail>" holding the refresh token
// protected with the user's data-protection key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/settings_store.h"

namespace nf::host::scenario {

// Last used now, or at the given second.
[[nodiscard]] bool StoreSignedInAccount(SettingsStore& settings, const std::string& email,
                                        const std::string& refreshToken, std::optional<int64_t> lastUsed = std::nullopt);

}  // namespace nf::host::scenario
