/*
 * Builds a one-page PDF in memory that shows the title in Helvetica. Objects are appended in order
 * while their byte offsets are noted, and the cross-reference table and trailer are written from
 * those offsets last.
 */
#include "emulator/export_pdf.h"

#include <cstdio>
#include <vector>

namespace nf::emu {

std::string MakeExportPdf(const std::string& title) {
  std::string text;
  for (char c : title) {
    // Parentheses delimit a PDF string, so a title of a(b) goes in as a\(b\); the backslash, being
    // the escape sign, needs the same.
    if (c == '(' || c == ')' || c == '\\') text += '\\';
    text += (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) ? '?' : c;
  }
  std::string stream = "BT /F1 18 Tf 72 720 Td (" + text + ") Tj ET\n";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "endstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  };
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[32];
    // A cross-reference entry is exactly 20 bytes: 10 digits, 5 digits, the letter, blanks and
    // line end.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace nf::emu
