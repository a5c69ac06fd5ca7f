/*
 * Turns calendar fields, SYSTEMTIME values and text into a day-count double and back through the
 * OLE Automation conversion calls. A conversion into the object that fails stores 0.0 and the
 * invalid status together. Output checks the status first, so the field getters return -1 and
 * Format returns an empty string for a value that is not valid.
 */
#include "platform/classlib/ole_date_time.h"

#include <cmath>

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
  SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime::COleDateTime(const SYSTEMTIME& time) {
  m_status = SystemTimeToVariantTime(&time, &m_dt) ? valid : invalid;
  if (m_status == invalid) m_dt = 0.0;
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  st.wSecond = static_cast<WORD>(second);
  // The signs are tested on the ints because the WORD casts wrap: a year of -63512 would arrive in
  // st as 2024 and convert.
  const bool ok = year >= 0 && month >= 0 && day >= 0 && hour >= 0 && minute >= 0 && second >= 0 &&
                  SystemTimeToVariantTime(&st, &m_dt);
  m_status = ok ? valid : invalid;
  if (!ok) m_dt = 0.0;
  return ok ? 0 : 1;
}

bool COleDateTime::ParseDateTime(LPCWSTR text, DWORD flags, LCID locale) {
  DATE parsed = 0.0;
  if (!text || VarDateFromStr(text, locale, flags, &parsed) != 0) {
    m_dt = 0.0;
    m_status = invalid;
    return false;
  }
  m_dt = parsed;
  m_status = valid;
  return true;
}

std::u16string COleDateTime::Format(DWORD flags, LCID locale) const {
  if (m_status != valid) return std::u16string();
  BSTR text = nullptr;
  if (VarBstrFromDate(m_dt, locale, flags, &text) != 0 || !text) return std::u16string();
  // The length comes from the BSTR itself, and the copy is made before the BSTR is freed.
  std::u16string out(text, SysStringLen(text));
  SysFreeString(text);
  return out;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& out) const {
  return m_status == valid && VariantTimeToSystemTime(m_dt, &out);
}

int COleDateTime::Field(WORD SYSTEMTIME::*field) const {
  SYSTEMTIME st{};
  return GetAsSystemTime(st) ? static_cast<int>(st.*field) : -1;
}

int COleDateTime::GetYear() const { return Field(&SYSTEMTIME::wYear); }
int COleDateTime::GetMonth() const { return Field(&SYSTEMTIME::wMonth); }
int COleDateTime::GetDay() const { return Field(&SYSTEMTIME::wDay); }
int COleDateTime::GetHour() const { return Field(&SYSTEMTIME::wHour); }
int COleDateTime::GetMinute() const { return Field(&SYSTEMTIME::wMinute); }
int COleDateTime::GetSecond() const { return Field(&SYSTEMTIME::wSecond); }
int COleDateTime::GetDayOfWeek() const {
  const int day = Field(&SYSTEMTIME::wDayOfWeek);
  // SYSTEMTIME counts Sunday as 0, so Sunday gives 1 and Saturday 7, while the failure value stays
  // -1.
  return day < 0 ? -1 : day + 1;
}

namespace {
// Dates before the epoch count their fraction forwards, so the raw doubles do not order them.
double Linear(DATE d) {
  // For example -1.25 is 06:00 on 29 December 1899. It becomes -1 + 0.25 = -0.75, which sorts
  // after midnight of that day (-1.0), where the raw -1.25 would sort before it.
  const double whole = std::trunc(d);
  return whole + std::fabs(d - whole);
}
}  // namespace

// The status takes no part in the order, so an invalid value holding 0.0 sorts as the epoch.
bool COleDateTime::operator<(const COleDateTime& o) const { return Linear(m_dt) < Linear(o.m_dt); }
