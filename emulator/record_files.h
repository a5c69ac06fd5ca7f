// Files the emulator appends to for tests that judge, from outside, what its clients wrote: every secret
// it handed out or was given (NF_EMULATOR_SECRETS), and its request log as it keeps it, secrets replaced
// (NF_EMULATOR_REQUEST_LOG). Without the variables nothing is written.
#pragma once

#include <string_view>

#include "emulator/drive_emulator.h"

namespace nf::emu {

inline constexpr const char* kSecretsFileVariable = "NF_EMULATOR_SECRETS";
inline constexpr const char* kRequestLogFileVariable = "NF_EMULATOR_REQUEST_LOG";

// Secret kinds, the first word of each line of the secrets file ("KIND VALUE").
inline constexpr const char* kSecretAccessToken = "access_token";
inline constexpr const char* kSecretRefreshToken = "refresh_token";
inline constexpr const char* kSecretCode = "code";
inline constexpr const char* kSecretVerifier = "code_verifier";
inline constexpr const char* kSecretClientSecret = "client_secret";

void RecordSecret(std::string_view kind, std::string_view value);
// One line: METHOD HOST PATH[?QUERY] STATUS, the header names and the body's length.
void RecordRequest(const LoggedRequest& request);

}  // namespace nf::emu
