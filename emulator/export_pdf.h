// The PDF that exporting a Google document gives: one page naming the document.
#pragma once

#include <string>

namespace nf::emu {
std::string MakeExportPdf(const std::string& title);
}  // namespace nf::emu
