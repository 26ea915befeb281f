/*
 * Converts between script date-time reals and calendar parts. Each conversion goes through a
 * signed count of milliseconds measured on one straight line from day 0. DateToMillis and
 * MillisToDate are the only bridges between the two forms. Decoding then splits the millisecond
 * count with floor division into a day and a time of day. DaysFromCivil and CivilFromDays map day
 * counts to Gregorian dates without any table, so negative days and years before 1 work too. The
 * week, month and text functions are all built on these four steps.
 */
#include "script/Support_Date.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/Platform_Clock.h"

namespace {

// Day 0 of the script's dates, counted from 1 January 1970.
constexpr int64_t kBaseDay = -25569;
// At 1e9 days the millisecond count stays near 8.64e16, well inside int64.
constexpr double kFarthestDay = 1e9;

// Rounds toward minus infinity, where plain / rounds toward zero. For example, FloorDiv(-1, 7)
// gives -1, and FloorDiv(-86400001, kMillisPerDay) gives -2.
int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days since 1 January 1970 of a Gregorian date, any year.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // Counting the year from March puts the leap day at the end of it. The era is 400 years, which
    // is 146097 days. The final offset makes 1970-01-01 come out as 0: y is 1969, era is 4, yoe is
    // 369, doy is 306 and doe is 135080, so 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int32_t& m, int32_t& d)
{
    // The inverse of DaysFromCivil. The months mp run from March (0) to February (11), which is
    // why January and February move the year up by one.
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = int32_t(doy - (153 * mp + 2) / 5 + 1);
    m = int32_t(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

int64_t DayNumber(int64_t year, int32_t month, int32_t day)
{
    // Subtracting kBaseDay (a negative number) moves day 0 to the script's base day. As a result,
    // DayNumber(1970, 1, 1) is 25569.
    return DaysFromCivil(year, month, day) - kBaseDay;
}

int64_t DayOfMillis(int64_t millis)
{
    return FloorDiv(millis, kMillisPerDay);
}

int64_t YearOfDay(int64_t day)
{
    int64_t y;
    int32_t m, d;
    CivilFromDays(day + kBaseDay, y, m, d);
    return y;
}

int32_t IsoWeeksInYear(int64_t year)
{
    // 53 weeks when the year begins on a Thursday, or on a Wednesday in a leap year.
    const int64_t jan1 = DayNumber(year, 1, 1);
    // Adding 7 before the last modulo keeps negative day numbers in range. Day 0 gives (0 + 12) %
    // 7 + 1, which is 6, Saturday, in the Monday-1 numbering.
    const int32_t iso = int32_t(((jan1 % 7) + 7 + 5) % 7) + 1;  // Monday 1 .. Sunday 7
    return (iso == 4 || (iso == 3 && IsLeapYear(year))) ? 53 : 52;
}

}  // namespace

bool IsLeapYear(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t DaysInMonth(int64_t year, int32_t month)
{
    static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int32_t year, int32_t month, int32_t day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

bool IsValidTime(int32_t hour, int32_t minute, int32_t second)
{
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

double EncodeDate(int32_t year, int32_t month, int32_t day)
{
    return double(DayNumber(year, month, day));
}

double EncodeTime(int32_t hour, int32_t minute, int32_t second)
{
    // Goes through milliseconds, like the other encoders. For example, 06:00:00 is 21600000 ms,
    // which gives 0.25.
    return double((hour * 3600 + minute * 60 + second) * int64_t(1000)) / double(kMillisPerDay);
}

double EncodeDateTime(const RDateParts& p)
{
    const int64_t time = ((p.hour * int64_t(60) + p.minute) * 60 + p.second) * 1000 + p.millisecond;
    // Building the real through MillisToDate gives dates before the base day their
    // forward-counting fraction.
    return MillisToDate(DayNumber(p.year, p.month, p.day) * kMillisPerDay + time);
}

int64_t DateToMillis(double date)
{
    if (std::isnan(date)) return 0;
    // NaN becomes day 0. The fraction is taken as a positive distance from the whole day, so it
    // always adds time forward from midnight. For example, -1.25 gives -86400000 + 21600000, which
    // is -64800000 ms.
    date = std::clamp(date, -kFarthestDay, kFarthestDay);
    const double whole = std::trunc(date);
    const double fraction = std::fabs(date - whole);
    return int64_t(whole) * kMillisPerDay + std::llround(fraction * double(kMillisPerDay));
}

double MillisToDate(int64_t millis)
{
    const int64_t day = DayOfMillis(millis);
    const double fraction = double(millis - day * kMillisPerDay) / double(kMillisPerDay);
    // The inverse of the fraction rule. For -64800000 ms, the day is -1 and the fraction is 0.25,
    // which gives -1 - 0.25, or -1.25.
    return day >= 0 ? double(day) + fraction : double(day) - fraction;
}

RDateParts DecodeDate(double date)
{
    const int64_t millis = DateToMillis(date);
    const int64_t day = DayOfMillis(millis);
    // Because of the floor division, time is always between 0 and kMillisPerDay - 1, so every part
    // below is non-negative.
    int64_t time = millis - day * kMillisPerDay;
    RDateParts p;
    int64_t year;
    CivilFromDays(day + kBaseDay, year, p.month, p.day);
    p.year = int32_t(year);
    p.millisecond = int32_t(time % 1000);
    time /= 1000;
    p.second = int32_t(time % 60);
    time /= 60;
    p.minute = int32_t(time % 60);
    p.hour = int32_t(time / 60);
    return p;
}

int32_t DayOfWeek(double date)
{
    // Day 0 was a Saturday.
    const int64_t day = DayOfMillis(DateToMillis(date));
    // Day 0 gives (0 + 13) % 7 + 1, which is 7, Saturday; day 1 gives 1, Sunday.
    return int32_t(((day % 7) + 7 + 6) % 7) + 1;
}

int32_t DayOfYear(double date)
{
    const int64_t day = DayOfMillis(DateToMillis(date));
    return int32_t(day - DayNumber(YearOfDay(day), 1, 1) + 1);
}

int32_t WeekOfYear(double date)
{
    const int64_t day = DayOfMillis(DateToMillis(date));
    const int64_t year = YearOfDay(day);
    // Converts Sunday-first numbering to ISO numbering: Sunday 1 becomes 7 and Monday 2 becomes 1.
    // Then (ordinal - weekday + 10) / 7 gives the ISO week. A result of 0 belongs to the last week
    // of the previous year, and a result above that year's week count is week 1 of the next year.
    const int32_t iso_weekday = (DayOfWeek(date) + 5) % 7 + 1;
    const int32_t week = (int32_t(day - DayNumber(year, 1, 1) + 1) - iso_weekday + 10) / 7;
    if (week < 1) return IsoWeeksInYear(year - 1);
    if (week > IsoWeeksInYear(year)) return 1;
    return week;
}

double IncMonths(double date, int64_t months)
{
    const int64_t millis = DateToMillis(date);
    const int64_t day = DayOfMillis(millis);
    const int64_t time = millis - day * kMillisPerDay;
    int64_t year;
    int32_t month, mday;
    CivilFromDays(day + kBaseDay, year, month, mday);
    // Held like DateToMillis so the day count cannot overflow.
    months = std::clamp<int64_t>(months, -100000000, 100000000);
    // Counts whole months since year 0. For example, 31 January 2007 plus 1 gives total 2007 * 12
    // + 1, which is February 2007, and the day is cut from 31 to 28.
    const int64_t total = year * 12 + (month - 1) + months;
    const int64_t new_year = FloorDiv(total, 12);
    const int32_t new_month = int32_t(total - new_year * 12) + 1;
    mday = std::min(mday, DaysInMonth(new_year, new_month));
    return MillisToDate(DayNumber(new_year, new_month, mday) * kMillisPerDay + time);
}

double DateOf(double date)
{
    return MillisToDate(DayOfMillis(DateToMillis(date)) * kMillisPerDay);
}

double TimeOf(double date)
{
    const int64_t millis = DateToMillis(date);
    return double(millis - DayOfMillis(millis) * kMillisPerDay) / double(kMillisPerDay);
}

std::string DateString(double date)
{
    const RDateParts p = DecodeDate(date);
    char text[48];
    // A year outside 1 to 9999 prints with more digits or a minus sign; the buffer leaves room for
    // any int32.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.year, p.month, p.day);
    return text;
}

std::string TimeString(double date)
{
    const RDateParts p = DecodeDate(date);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", p.hour, p.minute, p.second);
    return text;
}

std::string DateTimeString(double date)
{
    return DateString(date) + " " + TimeString(date);
}

double CurrentDateTime()
{
    using namespace std::chrono;
    // A run on the virtual clock must repeat, so its calendar starts at a fixed
    // midnight and moves with the clock, one step period per step.
    if (VirtualClock()) return MillisToDate(DateToMillis(EncodeDate(2000, 1, 1)) + ClockMicros() / 1000);
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const std::tm* local = std::localtime(&seconds);
    // localtime returns null when it cannot convert the time, and the result is then day 0.
    if (!local) return 0;
    RDateParts p;
    p.year = local->tm_year + 1900;
    p.month = local->tm_mon + 1;
    p.day = local->tm_mday;
    p.hour = local->tm_hour;
    p.minute = local->tm_min;
    p.second = std::min(local->tm_sec, 59);  // a leap second reads as :59
    // The milliseconds come from the same time point as the seconds, taken modulo 1000.
    p.millisecond = int32_t(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return EncodeDateTime(p);
}
