// Whether the active document may be converted to Google Docs, Sheets or Slides: the Save As dialog
// offers those types only when it may.
#pragma once

// False for no active document, a kind the host will not convert, no permission to extract content, a
// restricted PDF, a refused security handler, or an /Encrypt dictionary of the public-key handler.
[[nodiscard]] bool IsExportAllowed();
