// Whether Save As may offer the Google kinds (a conversion on Drive) for the active document.
#pragma once

// True until the published entries bring the document-policy test; the caller reads only this answer.
[[nodiscard]] bool IsExportAllowed();
