// Automation dates and strings: date values (days since 30 December 1899, the time of day as the
// fraction), their conversion to and from system times, local time, and text.
#pragma once

#include "platform/base/wintypes.h"

using DATE = double;
using OLECHAR = WCHAR;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;  // 0 Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

// Only the biases are used: local = UTC - (Bias + StandardBias) minutes.
struct TIME_ZONE_INFORMATION {
  LONG Bias;
  WCHAR StandardName[32];
  SYSTEMTIME StandardDate;
  LONG StandardBias;
  WCHAR DaylightName[32];
  SYSTEMTIME DaylightDate;
  LONG DaylightBias;
};

constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000A);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);

// Strings with a length prefix; SysFreeString(null) does nothing.
BSTR SysAllocString(LPCOLESTR text);
BSTR SysAllocStringLen(LPCOLESTR text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

// Text to a date value. The forms understood, with or without a time of day
// ("H:MM", "H:MM:SS", optionally followed by AM or PM):
//   "2024-01-15 10:30:00"      year-month-day (ISO order)
//   "15 Nov 1994 08:12:31"     day, English month name or its first three letters, year
//   "1/15/2024 10:30:00 AM"    month/day/year, the form VarBstrFromDate writes
//   "10:30:00"                 a time alone, on 30 December 1899
// Fractions of seconds ("10:30:00.5") are not accepted: DISP_E_TYPEMISMATCH, as for any other text.
// Years run from 100 to 9999. The locale and flags are accepted and not used.
HRESULT VarDateFromStr(LPCOLESTR text, LCID locale, ULONG flags, DATE* out);
// A date value as text, always in one fixed form: "M/D/YYYY h:mm:ss AM" (12-hour clock, AM/PM),
// only the date when the time is midnight, only the time when the date is 30 December 1899.
HRESULT VarBstrFromDate(DATE date, LCID locale, ULONG flags, BSTR* out);

// Rounded to the nearest second; milliseconds are 0. FALSE outside years 100 to 9999.
INT VariantTimeToSystemTime(DATE date, SYSTEMTIME* out);
// Milliseconds are ignored. FALSE for fields out of range.
INT SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* out);
// With no zone, the C library's local time zone (the TZ variable when set).
BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* universal, SYSTEMTIME* local);
