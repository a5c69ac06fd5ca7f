// Opening a file from the host's recent-file list: the click handler of this plug-in's items, and the
// filling of the open-document command from a recent entry.
#pragma once

#include <cstdint>
#include <string>

class COpenGoogleDocCmd;

// Activates the file's document when it is open; otherwise fills the command from the entry and runs it.
// Returns 1.
int32_t OnRecentItemClicked(const char16_t* itemData);
// Fills the command from a RecentEntryText: the entry's account as the acting account with its token, the
// item read afresh from Drive and its download address; disarms it when the account is not stored, the
// token refresh or the item read fails. The caller holds the command's road.
void PrepareFromRecentEntry(COpenGoogleDocCmd& command, const std::u16string& entry);
