// Value names of the places store: decimal seconds since 1970 (UTC), "@", then a text (an account key or
// a folder title). A name splits at its first "@", so an account key keeps its own "@"; a name without
// "@" is both its timestamp and its text.
#pragma once

#include <optional>
#include <string>

// The current seconds, "@" and the text; none when the clock cannot be read (nothing is then written).
[[nodiscard]] std::optional<std::u16string> MakeTimestampedName(const std::u16string& text);
std::u16string JoinTimestampedName(const std::u16string& time, const std::u16string& text);
// The part before the first "@".
std::u16string GetTimestamp(const std::u16string& name);
// The part after the first "@".
std::u16string GetTimestampedText(const std::u16string& name);
