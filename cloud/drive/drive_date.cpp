#include "cloud/drive/drive_date.h"

#include "platform/com/com.h"
#include "platform/oleaut/oleauto.h"

namespace {
void ReplaceAll(std::u16string& text, const std::u16string& from, const std::u16string& to) {
  for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

bool SameSecond(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
         a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

COleDateTime Invalid() {
  COleDateTime date;
  date.SetStatus(COleDateTime::invalid);
  return date;
}
}  // namespace

COleDateTime ParseDriveDate(const std::u16string& input) {
  std::u16string text = input;
  if (!text.empty() && text.back() == u'Z') {
    ReplaceAll(text, u"T", u" ");
    ReplaceAll(text, u"Z", u"");
    size_t dot = text.find(u'.');
    if (dot != std::u16string::npos) text.resize(dot);
  } else if (text.size() >= 5 && text.compare(text.size() - 5, 5, u"+0000") == 0) {
    ReplaceAll(text, u"T", u" ");
    ReplaceAll(text, u"+0000", u"");
  } else {
    text = text.size() > 5 ? text.substr(5) : std::u16string();
    ReplaceAll(text, u" GMT", u"");
  }
  DATE utc = 0;
  if (VarDateFromStr(text.c_str(), LOCALE_USER_DEFAULT, 0, &utc) != S_OK) return Invalid();
  SYSTEMTIME utcTime{};
  SYSTEMTIME localTime{};
  DATE local = 0;
  SYSTEMTIME check{};
  if (!VariantTimeToSystemTime(utc, &utcTime) || !SystemTimeToTzSpecificLocalTime(nullptr, &utcTime, &localTime) ||
      !SystemTimeToVariantTime(&localTime, &local) || !VariantTimeToSystemTime(local, &check) ||
      !SameSecond(check, localTime)) {
    return Invalid();
  }
  return COleDateTime(local);
}
