// Drive timestamps to local date values.
#pragma once

#include <string>

#include "platform/classlib/afxdisp.h"

COleDateTime ParseDriveDate(const std::u16string& text);
