// COleDateTime: an automation date value (days since 30 December 1899) with a validity status.
#pragma once

#include <string>

#include "platform/oleaut/oleauto.h"

class COleDateTime {
 public:
  enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

  COleDateTime() = default;  // 0.0, valid
  COleDateTime(DATE date) : m_dt(date) {}  // NOLINT: converts as the library's does
  COleDateTime(int year, int month, int day, int hour, int minute, int second);
  explicit COleDateTime(const SYSTEMTIME& time);

  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }
  operator DATE() const { return m_dt; }

  // VarDateFromStr: on failure the value becomes invalid.
  bool ParseDateTime(LPCWSTR text, DWORD flags = 0, LCID locale = LOCALE_USER_DEFAULT);
  // VarBstrFromDate; empty for an invalid value.
  std::u16string Format(DWORD flags = 0, LCID locale = LOCALE_USER_DEFAULT) const;
  bool GetAsSystemTime(SYSTEMTIME& out) const;
  int SetDateTime(int year, int month, int day, int hour, int minute, int second);

  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 Sunday

  bool operator==(const COleDateTime& o) const { return m_status == o.m_status && m_dt == o.m_dt; }
  bool operator<(const COleDateTime& o) const;
  bool operator>(const COleDateTime& o) const { return o < *this; }

  DATE m_dt = 0.0;
  DateTimeStatus m_status = valid;

 private:
  int Field(WORD SYSTEMTIME::*field) const;
};
