/*
 * Fills an emulator with one demo user and a small tree of folders, PDFs and Google-type
 * documents, one of them in the trash. The user is added first because the root folder's id is
 * looked up by that user's address, and each folder's id is needed before anything can be placed
 * in it.
 */
#include "emulator/demo_drive.h"

#include "emulator/export_pdf.h"

namespace nf::emu {

void SeedDemoDrive(DriveEmulator& emulator) {
  emulator.AddUser(kDemoEmail, kDemoName);
  std::string root = emulator.RootFolderId(kDemoEmail);
  FileOptions dated;
  // A fixed date shared by all entries keeps the listing the same from run to run.
  dated.modifiedDate = "2024-01-15T10:30:00.000Z";
  std::string reports = emulator.AddFolder(kDemoEmail, root, "Reports", dated);
  emulator.AddFolder(kDemoEmail, root, "Projects", dated);
  emulator.AddFile(kDemoEmail, root, "Welcome.pdf", "application/pdf", MakeExportPdf("Welcome to the demo drive"), dated);
  emulator.AddFile(kDemoEmail, reports, "Quarterly report.pdf", "application/pdf", MakeExportPdf("Quarterly report"), dated);
  emulator.AddFile(kDemoEmail, reports, "Budget 2024", "application/vnd.google-apps.spreadsheet", "", dated);
  emulator.AddFile(kDemoEmail, root, "Meeting notes", "application/vnd.google-apps.document", "", dated);
  emulator.AddFile(kDemoEmail, root, "Roadmap", "application/vnd.google-apps.presentation", "", dated);
  // Copied from dated, so the trashed file keeps the common date.
  FileOptions trashed = dated;
  trashed.trashed = true;
  emulator.AddFile(kDemoEmail, root, "Old draft.pdf", "application/pdf", MakeExportPdf("Old draft"), trashed);
}

}  // namespace nf::emu
