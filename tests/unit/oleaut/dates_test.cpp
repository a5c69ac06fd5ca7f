// Automation dates: the texts the module parses, conversions, the local time zone and the date text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/classlib/ole_date_time.h"
#include "platform/oleaut/oleauto.h"

namespace {

// Checks dates held as a count of days from 30 December 1899, with the time of day as the
// fraction. Texts are parsed to such numbers and written back, the numbers are converted to and
// from SYSTEMTIME, and COleDateTime is tested on top of both. LocalZone keeps the TZ variable and
// puts it back, because its test changes it for the whole process.
struct ParseCase {
  const char16_t* text;
  bool ok;
  double value;
};

TEST(VarDateFromStr, ParsesTheFormsTheModuleProducesAndRejectsTheRest) {
  // 10:30 is 10.5 / 24 = 0.4375 of a day. Before day zero the fraction still counts forward from
  // midnight: -1.25 is one day back, at 06:00.
  const ParseCase cases[] = {
      {u"2024-01-15 10:30:00", true, 45306.4375},
      {u"2024-01-15", true, 45306.0},
      {u"15 Nov 1994 08:12:31", true, 34653.0 + (8 * 3600 + 12 * 60 + 31) / 86400.0},
      {u"15 November 1994", true, 34653.0},
      {u"1/15/2024 10:30:00 AM", true, 45306.4375},
      {u"1/15/2024 12:00:00 PM", true, 45306.5},
      {u"1899-12-30 00:00:00", true, 0.0},
      {u"1899-12-29 06:00:00", true, -1.25},
      {u"18:00", true, 0.75},
      {u"2024-01-15 10:30:00.5", false, 0},
      {u"2024-01-15T10:30:00", false, 0},
      {u"2023-02-29 10:00:00", false, 0},
      {u"2024-01-15 24:00:00", false, 0},
      {u"", false, 0},
      {u"yesterday", false, 0},
  };
  for (const ParseCase& c : cases) {
    // Not zero, so the case whose value is 0.0 cannot pass when nothing was written.
    DATE d = 123.0;
    const HRESULT hr = VarDateFromStr(c.text, LOCALE_USER_DEFAULT, 0, &d);
    EXPECT_EQ(hr == 0, c.ok) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    if (c.ok) {
      EXPECT_NEAR(d, c.value, 1e-9);
    } else {
      EXPECT_EQ(hr, DISP_E_TYPEMISMATCH);
    }
  }
}

TEST(VariantTime, ConvertsBothWaysToTheSecond) {
  SYSTEMTIME st{};
  // 0.4 seconds past 10:30:00 rounds down to second 0.
  ASSERT_TRUE(VariantTimeToSystemTime(45306.4375 + 0.4 / 86400.0, &st));
  EXPECT_EQ(st.wYear, 2024);
  EXPECT_EQ(st.wMonth, 1);
  EXPECT_EQ(st.wDay, 15);
  EXPECT_EQ(st.wHour, 10);
  EXPECT_EQ(st.wMinute, 30);
  EXPECT_EQ(st.wSecond, 0);
  EXPECT_EQ(st.wDayOfWeek, 1);  // a Monday
  // This is 23:59:59.8 on the 15th; rounding up has to carry into the day as well.
  ASSERT_TRUE(VariantTimeToSystemTime(45306.0 - 0.2 / 86400.0 + 1.0, &st));  // rounds up to midnight
  EXPECT_EQ(st.wDay, 16);
  EXPECT_EQ(st.wHour, 0);
  ASSERT_TRUE(VariantTimeToSystemTime(-1.25, &st));
  EXPECT_EQ(st.wDay, 29);
  EXPECT_EQ(st.wHour, 6);
  DATE back = 0;
  ASSERT_TRUE(SystemTimeToVariantTime(&st, &back));
  EXPECT_DOUBLE_EQ(back, -1.25);
  st.wMonth = 13;
  EXPECT_FALSE(SystemTimeToVariantTime(&st, &back));
}

class LocalZone : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // An unset TZ is not the same as an empty one, so TearDown has to know which it was.
    had_ = tz != nullptr;
    if (had_) saved_ = tz;
  }
  void TearDown() override {
    if (had_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // The C library keeps its zone data until it is told to read TZ again.
    tzset();
  }
  bool had_ = false;
  std::string saved_;
};

TEST_F(LocalZone, UniversalTimeBecomesTheLocalTimeOfTZ) {
  struct Case {
    const char* tz;
    WORD month;
    WORD hour;
    WORD day;
  };
  // Central Europe: one hour ahead in winter, two in summer; New York five hours behind in winter.
  for (Case c : {Case{"CET-1CEST,M3.5.0,M10.5.0/3", 1, 11, 15}, Case{"CET-1CEST,M3.5.0,M10.5.0/3", 7, 12, 15},
                 Case{"EST5EDT,M3.2.0,M11.1.0", 1, 5, 15}, Case{"UTC0", 1, 10, 15}}) {
    setenv("TZ", c.tz, 1);
    // The 0 after the month is the day of the week; the time is 10:30 UTC on the 15th.
    SYSTEMTIME utc{2024, c.month, 0, 15, 10, 30, 0, 0};
    SYSTEMTIME local{};
    // A null zone means the local one, taken here from TZ. POSIX offsets count west of Greenwich:
    // CET-1 is one hour ahead, EST5 five behind.
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) << c.tz;
    EXPECT_EQ(local.wHour, c.hour) << c.tz << " month " << c.month;
    EXPECT_EQ(local.wDay, c.day);
    EXPECT_EQ(local.wMinute, 30);
  }
  setenv("TZ", "UTC0", 1);
  SYSTEMTIME late{2024, 12, 0, 31, 23, 30, 0, 0}, shifted{};
  TIME_ZONE_INFORMATION tokyo{};
  // Bias is in minutes and is added to local time to get UTC, so -540 is nine hours ahead: 23:30
  // on 31 December becomes 08:30 on 1 January 2025.
  tokyo.Bias = -540;
  ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&tokyo, &late, &shifted));
  EXPECT_EQ(shifted.wYear, 2025);
  EXPECT_EQ(shifted.wHour, 8);
}

TEST(VarBstrFromDate, WritesOneFixedForm) {
  struct Case {
    double value;
    const char16_t* text;
  };
  // Midnight leaves out the time and day zero leaves out the date; 0.0 is both and is written as a
  // time.
  for (Case c : {Case{45306.4375, u"1/15/2024 10:30:00 AM"}, Case{45306.75, u"1/15/2024 6:00:00 PM"},
                 Case{45306.0, u"1/15/2024"}, Case{0.0, u"12:00:00 AM"}, Case{0.5, u"12:00:00 PM"}}) {
    BSTR text = nullptr;
    ASSERT_EQ(VarBstrFromDate(c.value, LOCALE_USER_DEFAULT, 0, &text), 0);
    EXPECT_EQ(std::u16string(text, SysStringLen(text)), c.text);
    DATE back = -1;
    EXPECT_EQ(VarDateFromStr(text, LOCALE_USER_DEFAULT, 0, &back), 0);
    // Parsing the text gives back the same number, so the two functions agree on the form.
    EXPECT_DOUBLE_EQ(back, c.value);
    // The caller owns the returned BSTR.
    SysFreeString(text);
  }
}

TEST(COleDateTime, StartsValidAtZeroAndTurnsInvalidOnABadText) {
  COleDateTime date;
  EXPECT_EQ(date.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(date.m_dt, 0.0);
  EXPECT_TRUE(date.ParseDateTime(u"2024-01-15 10:30:00"));
  EXPECT_EQ(date.GetYear(), 2024);
  EXPECT_EQ(date.GetHour(), 10);
  EXPECT_EQ(date.Format(), u"1/15/2024 10:30:00 AM");
  EXPECT_FALSE(date.ParseDateTime(u"2024-01-15 10:30:00.5"));
  EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(date.Format(), u"");
  // The raw numbers are -1.25 and -1.75, which sort the other way round, so the comparison has to
  // go by the moment they stand for.
  EXPECT_TRUE(COleDateTime(1899, 12, 29, 6, 0, 0) < COleDateTime(1899, 12, 29, 18, 0, 0));
}

}  // namespace
