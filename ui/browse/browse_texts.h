// Texts of the browse dialog: sizes, bidirectional marks, caller patterns, icon keys and links.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <cstdint>

// The text without the bidirectional marks and embeddings (U+200E, U+200F, U+202A-U+202E,
// U+2066-U+2069).
[[nodiscard]] std::u16string StripBidiMarks(const std::u16string& text);
// Empty for an empty text, else the stripped text inside a left-to-right embedding.
[[nodiscard]] std::u16string WrapLeftToRight(const std::u16string& text);

// Kilobytes rounded up, grouped by threes with ",", then " KB".
[[nodiscard]] std::u16string FormatSizeKB(double bytes);

// The extensions of a caller pattern such as "*.pdf;*.ppdf" (no dots).
void SplitPatternExtensions(std::u16string pattern, std::vector<std::u16string>& out);

// The item type a combo file-type code selects; only codes 1 to 16 select one.
[[nodiscard]] std::optional<int32_t> FilterCodeItemType(int32_t code);

// The name Google-native items are listed under: the title and the type's suffix.
[[nodiscard]] std::u16string DisplayNameOf(const std::u16string& title, int32_t typeCode);

// The icon cache's key: the name from its first "." on, "file" for a name without one.
[[nodiscard]] std::u16string IconKeyOf(const std::u16string& name);

// The API link prefix of Drive files and the link of an account's root.
[[nodiscard]] std::u16string DriveFilesPrefix();
[[nodiscard]] std::u16string AccountRootLink();
// The folder ID of an API link: the link with every occurrence of the prefix removed.
[[nodiscard]] std::u16string FolderIdOfLink(const std::u16string& link);

// An account link text "<link> <refresh token>" split at its first blank; both empty without one.
struct AccountLink {
  std::u16string m_link;
  std::u16string m_refreshToken;
};
[[nodiscard]] AccountLink SplitAccountLink(const std::u16string& text);
