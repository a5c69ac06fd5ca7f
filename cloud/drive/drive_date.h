// Drive timestamps to local date values.
#pragma once

#include <string>

#include "platform/classlib/ole_date_time.h"

[[nodiscard]] COleDateTime ParseDriveDate(const std::u16string& text);
