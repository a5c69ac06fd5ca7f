#include "ui/entries/save_back_seam.h"

#include "ui/documents/drive_doc_record.h"

// Joined to the save-back as (void)record.SaveBack(sourcePath): a failure is reported by the save-back.
void SaveHandedOutFileBack(CDriveDocRecord& /*record*/, const std::u16string& /*sourcePath*/) {}
