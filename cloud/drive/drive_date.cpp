#include "cloud/drive/drive_date.h"

#include <string>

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

// A timestamp ending in "Z": every "T" a blank, every "Z" gone, cut at the first "."; out has room for
// the whole input. Gives back the length written.
size_t CutZuluTimestamp(std::u16string_view input, char16_t* out) {
  size_t n = 0;
  for (char16_t c : input) {
    if (c == u'.') break;
    if (c != u'Z') out[n++] = c == u'T' ? u' ' : c;
  }
  return n;
}

// The universal time as text, parsed and turned into local time.
COleDateTime LocalDateOf(const char16_t* text) {
  DATE utc = 0;
  if (VarDateFromStr(text, LOCALE_USER_DEFAULT, 0, &utc) != S_OK) return Invalid();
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
}  // namespace

COleDateTime ParseDriveDate(std::u16string_view input) {
  // Every listed item has a "Z" timestamp of some 24 units: it is cut on the stack.
  constexpr size_t kUsualLength = 40;
  if (!input.empty() && input.back() == u'Z' && input.size() <= kUsualLength) {
    char16_t text[kUsualLength + 1];
    text[CutZuluTimestamp(input, text)] = u'\0';
    return LocalDateOf(text);
  }
  std::u16string text;
  if (!input.empty() && input.back() == u'Z') {
    text.resize(input.size());
    text.resize(CutZuluTimestamp(input, text.data()));
  } else if (input.size() >= 5 && input.substr(input.size() - 5) == u"+0000") {
    text.assign(input);
    ReplaceAll(text, u"T", u" ");
    ReplaceAll(text, u"+0000", u"");
  } else {
    if (input.size() > 5) text.assign(input.substr(5));
    ReplaceAll(text, u" GMT", u"");
  }
  return LocalDateOf(text.c_str());
}
