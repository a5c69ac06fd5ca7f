// Values built when the module is loaded, before the host calls any entry.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "sdk/host_types.h"
#include "ui/documents/drive_doc_record.h"

// The Drive web host's name, passed to the data-protection plug-in's checks.
extern const std::u16string g_driveSiteHost;

extern std::u16string g_savePathBefore;
extern std::u16string g_savePathAfter;
extern std::u16string g_savedAsOldPath;
extern std::u16string g_closeCleanupPath;
// The document g_savePathBefore and g_savePathAfter were armed for; null when they are not armed.
extern HostDocument g_savePathsDocument;

// Caller file types of the pickers: label to filter pattern, and the labels in the caller's order.
extern std::map<std::u16string, std::u16string> g_callerFileTypes;
extern std::vector<std::u16string> g_callerFileTypeLabels;
// The caller type chosen: a position in g_callerFileTypeLabels.
extern int32_t g_callerFileTypeIndex;

// Drive files opened in the host.
extern DriveDocList g_openDriveDocs;
