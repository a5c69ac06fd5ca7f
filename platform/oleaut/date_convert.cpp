// Date values and system times.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "platform/oleaut/date_math.h"
#include "platform/oleaut/oleauto.h"

namespace nf::oleaut {

// Days from 1 January 1970, negative before it. The year is counted from March, so the leap day
// falls at its end and month lengths follow one formula. 1 January 1970 becomes year 1969, era 4,
// year of era 369, day of year 306 and day of era 135080; 4 * 146097 + 135080 - 719468 = 0.
long long DaysFromCivil(int year, int month, int day) {
  year -= month <= 2;
  // Division truncates toward zero, so negative years are shifted first to round the era down and
  // keep yoe within 0 to 399.
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const int yoe = static_cast<int>(year - era * 400);
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, through the same March-based year and 400-year eras of 146097
// days.
void CivilFromDays(long long days, int* year, int* month, int* day) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const int doe = static_cast<int>(days - era * 146097);
  // Taking out the leap days before dividing by 365 keeps the last day of a leap year in its own
  // year: day 146096 gives 145999 / 365 = 399, not 400.
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp counts months from March as 0, so 10 and 11 are January and February, which belong to the
  // next calendar year.
  const int mp = (5 * doy + 2) / 153;
  *day = doy - (153 * mp + 2) / 5 + 1;
  *month = mp + (mp < 10 ? 3 : -9);
  *year = static_cast<int>(yoe + era * 400) + (*month <= 2);
}

// The month must be 1 to 12, as it indexes the table unchecked. 2000 is a leap year, 1900 is not.
int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

// The month is tested before the day, so DaysInMonth is not reached with a month outside its
// table. A leap second (60) is refused.
bool ValidFields(int year, int month, int day, int hour, int minute, int second) {
  return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
         hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// Shifts between the 1970-based day numbers above and date values, whose day 0 is this date.
const long long kEpochDays = DaysFromCivil(1899, 12, 30);

// Expects fields that ValidFields has accepted. 06:00 on 29 December 1899 is day -1 and fraction
// 0.25, giving -1.25.
DATE Compose(int year, int month, int day, int hour, int minute, int second) {
  const long long days = DaysFromCivil(year, month, day) - kEpochDays;
  const double time = (hour * 3600 + minute * 60 + second) / 86400.0;
  // Before the epoch the fraction still counts forward from midnight, so it is subtracted.
  return days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
}

namespace {
// The local zone as TZ gives it now. tzset() takes a new TZ cheaply; without TZ it also looks at the
// system's zone file, a file-system call each time, which a listing would make for every item, so
// that look is taken at most once a second.
void RefreshTimeZone() {
  // When the last look was taken without TZ (steady-clock nanoseconds, never 0); 0 after one with TZ.
  static std::atomic<int64_t> lastLookWithoutTz{0};
  // One second in nanoseconds.
  constexpr int64_t kLookInterval = 1'000'000'000;
  const bool withoutTz = std::getenv("TZ") == nullptr;
  // Setting the lowest bit keeps the stamp from being 0, which marks a last look taken with TZ.
  const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch()).count() | 1;
  const int64_t last = lastLookWithoutTz.load(std::memory_order_relaxed);
  if (withoutTz && last != 0 && now - last < kLookInterval) return;
  tzset();
  // Storing 0 while TZ is set makes the first call after TZ is removed look again at once.
  lastLookWithoutTz.store(withoutTz ? now : 0, std::memory_order_relaxed);
}
}  // namespace

}  // namespace nf::oleaut

using namespace nf::oleaut;

INT VariantTimeToSystemTime(DATE date, SYSTEMTIME* out) {
  if (!out || !std::isfinite(date)) return FALSE;
  double whole = std::trunc(date);
  long long seconds = std::llround(std::fabs(date - whole) * 86400.0);
  long long day = static_cast<long long>(whole);
  // Rounding can reach a full day: 1.999999 gives 86400 seconds, which becomes midnight of day 2
  // instead of hour 24.
  if (seconds >= 86400) {
    seconds -= 86400;
    day += 1;
  }
  int year = 0, month = 0, dayOfMonth = 0;
  CivilFromDays(day + kEpochDays, &year, &month, &dayOfMonth);
  if (year < 100 || year > 9999) return FALSE;
  out->wYear = static_cast<WORD>(year);
  out->wMonth = static_cast<WORD>(month);
  out->wDay = static_cast<WORD>(dayOfMonth);
  out->wHour = static_cast<WORD>(seconds / 3600);
  out->wMinute = static_cast<WORD>((seconds / 60) % 60);
  out->wSecond = static_cast<WORD>(seconds % 60);
  out->wMilliseconds = 0;
  // 30 December 1899 was a Saturday.
  out->wDayOfWeek = static_cast<WORD>(((day % 7) + 7 + 6) % 7);
  return TRUE;
}

// wDayOfWeek is not read, and out is left untouched on failure.
INT SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* out) {
  if (!time || !out) return FALSE;
  if (!ValidFields(time->wYear, time->wMonth, time->wDay, time->wHour, time->wMinute, time->wSecond)) return FALSE;
  *out = Compose(time->wYear, time->wMonth, time->wDay, time->wHour, time->wMinute, time->wSecond);
  return TRUE;
}

// Turns the UTC fields into seconds since 1970, adds the zone's offset and splits the sum again,
// so day, month and year carry over by themselves.
BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* universal, SYSTEMTIME* local) {
  if (!universal || !local) return FALSE;
  if (!ValidFields(universal->wYear, universal->wMonth, universal->wDay, universal->wHour, universal->wMinute,
                   universal->wSecond))
    return FALSE;
  const long long epochSeconds = (DaysFromCivil(universal->wYear, universal->wMonth, universal->wDay) -
                                  DaysFromCivil(1970, 1, 1)) * 86400LL +
                                 universal->wHour * 3600 + universal->wMinute * 60 + universal->wSecond;
  long long localSeconds = 0;
  if (zone) {
    // Biases are minutes to take away: a Bias of 300 with StandardBias 0 gives a time five hours
    // behind UTC.
    localSeconds = epochSeconds - 60LL * (zone->Bias + zone->StandardBias);
  } else {
    // localtime_r is not required to reread the zone, so it is refreshed first.
    RefreshTimeZone();
    const time_t t = static_cast<time_t>(epochSeconds);
    struct tm parts {};
    if (!localtime_r(&t, &parts)) return FALSE;
    // tm_gmtoff is the offset in force at that moment, daylight saving included.
    localSeconds = epochSeconds + parts.tm_gmtoff;
  }
  // Rounds down for times before 1970: -1 second gives day -1 and rest 86399, 23:59:59 on 31
  // December 1969.
  const long long days = (localSeconds >= 0 ? localSeconds : localSeconds - 86399) / 86400;
  const long long rest = localSeconds - days * 86400;
  int year = 0, month = 0, day = 0;
  CivilFromDays(days + DaysFromCivil(1970, 1, 1), &year, &month, &day);
  if (year < 1 || year > 30827) return FALSE;
  local->wYear = static_cast<WORD>(year);
  local->wMonth = static_cast<WORD>(month);
  local->wDay = static_cast<WORD>(day);
  local->wHour = static_cast<WORD>(rest / 3600);
  local->wMinute = static_cast<WORD>((rest / 60) % 60);
  local->wSecond = static_cast<WORD>(rest % 60);
  local->wMilliseconds = universal->wMilliseconds;
  // 1 January 1970 was a Thursday.
  local->wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 4) % 7);
  return TRUE;
}
