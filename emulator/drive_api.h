// Drive v2 for an authenticated account: about, files (get, list, insert, update), media and multipart
// uploads, download, and PDF export of Google documents; JSON answers honour the "fields" selector.
#pragma once

#include <memory>
#include <string>

#include "emulator/answer.h"
#include "emulator/drive_store.h"
#include "emulator/incoming.h"

namespace nf::emu {

// Documents larger than this are refused for export, as Google does.
inline constexpr uint64_t kExportSizeLimit = 10ull * 1024 * 1024;

// upload: the body of a request to an upload endpoint, already received into a file; kept only when the
// upload succeeds.
Answer HandleDriveRequest(DriveStore& store, const Incoming& request, const std::string& email,
                          std::shared_ptr<const Content> upload);

}  // namespace nf::emu
