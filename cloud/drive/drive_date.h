// Drive timestamps to local date values.
#pragma once

#include <string_view>

#include "platform/classlib/ole_date_time.h"

[[nodiscard]] COleDateTime ParseDriveDate(std::u16string_view text);
