// Every host service the module calls, by family.
#pragma once

#include "sdk/services/app.h"
#include "sdk/services/command_line.h"
#include "sdk/services/documents.h"
#include "sdk/services/file_page.h"
#include "sdk/services/format.h"
#include "sdk/services/hft.h"
#include "sdk/services/lang.h"
#include "sdk/services/pdf_documents.h"
#include "sdk/services/plugin.h"
#include "sdk/services/progress.h"
#include "sdk/services/recent_files.h"
#include "sdk/services/settings.h"
#include "sdk/services/strings.h"
#include "sdk/services/ui.h"
#include "sdk/services/xml.h"
