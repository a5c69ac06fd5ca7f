// The host's place-removal event (slot RemovePlace of the place-event table): the user removes a Drive
// place from the File page, and with it the account and everything kept for it.
#pragma once

#include <cstdint>

// The place key comes in the host's 8-bit form: "Google_" followed by the account key.
int32_t OnPlaceRemoved(void* host, const char* placeKey);
