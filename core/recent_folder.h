// Recording a folder used with an account, as a recent folder of the places store.
#pragma once

#include <string>

// Nothing when the display text is empty and skipWhenEmpty is set. The folder title is the display text
// up to and including its last "/".
void RecordRecentFolder(const std::u16string& account, const std::u16string& folderLink,
                        const std::u16string& displayText, bool skipWhenEmpty);
