// Drive timestamps to local date values.
#pragma once

#include <string>

#include "platform/classlib/ole_date_time.h"

COleDateTime ParseDriveDate(const std::u16string& text);
