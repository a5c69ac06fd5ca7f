// The host's account plug-in: its key text and its cloud configuration values.
#pragma once

#include <string>

// Looks for the "login" table, loading the account plug-in when it is absent; entry 26 gives the key.
std::u16string GetAccountKeyPrimary();
// Looks without loading; entry 28 gives the key.
std::u16string GetAccountKeySecondary();
std::u16string GetAccountKey();
// The value of a configuration key for the account key; empty when the table or an entry is absent.
std::u16string QueryCloudConfig(const std::u16string& key, const char* configurationKey);
