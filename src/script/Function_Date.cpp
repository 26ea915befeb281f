// The date family: date-times made, taken apart, moved, compared and shown.

#include "script/Function_Date.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "script/Code_Operator.h"
#include "script/Function_Registry.h"
#include "script/Support_Date.h"

namespace {

// A rounded amount of a unit; far beyond any date, so the arithmetic below
// cannot overflow whatever a script passes.
double RoundAmount(double r)
{
    // A NaN amount counts as zero. Any other amount is rounded to a whole unit by nearbyint, which
    // rounds halves to even under the default rounding mode, so 2.5 becomes 2 and 3.5 becomes 4.
    // The result is then held to plus or minus 1e12 units.
    if (std::isnan(r)) return 0;
    return std::clamp(std::nearbyint(r), -1e12, 1e12);
}

// Moves a date by a signed number of milliseconds. The sum is clamped to a billion days either
// side of day zero before llround turns it back into a whole millisecond count, so an oversized
// amount saturates at that bound instead of growing without limit.
double AddMillis(double date, double millis)
{
    const double limit = 1e9 * double(kMillisPerDay);
    const double total = std::clamp(double(DateToMillis(date)) + millis, -limit, limit);
    return MillisToDate(std::llround(total));
}

// Floor division of the date's milliseconds by the length of a day, so a moment before day zero
// falls on day -1, not 0. With D milliseconds per day, -1 gives -((1 + D - 1) / D) = -1, -D also
// gives -1, and -D - 1 gives -((2D) / D) = -2.
int64_t DayNumberOf(double date)
{
    const int64_t millis = DateToMillis(date);
    return millis >= 0 ? millis / kMillisPerDay : -((-millis + kMillisPerDay - 1) / kMillisPerDay);
}

// Milliseconds since the start of the date's own day. This is always in 0..D-1, negative dates
// included, because the day number is floored: -1 millisecond gives -1 - (-1 * D) = D - 1.
int64_t TimeMillisOf(double date)
{
    return DateToMillis(date) - DayNumberOf(date) * kMillisPerDay;
}

// Three-way sign that the compare functions return as -1, 0 or 1.
int32_t Sign(int64_t d)
{
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// Reads year, month and day, then hour, minute and second, from consecutive arguments starting at
// args[0] for whichever groups are asked for, so a time-only call takes the hour from args[0].
// Each group is checked as a whole. The first invalid group returns false with p only partly
// filled, and the create functions then leave result as it was.
bool CreateParts(const RValue* args, bool date, bool time, RDateParts& p)
{
    int i = 0;
    if (date) {
        p.year = RoundToInt32(args[i++].real);
        p.month = RoundToInt32(args[i++].real);
        p.day = RoundToInt32(args[i++].real);
        if (!IsValidDate(p.year, p.month, p.day)) return false;
    }
    if (time) {
        p.hour = RoundToInt32(args[i++].real);
        p.minute = RoundToInt32(args[i++].real);
        p.second = RoundToInt32(args[i++].real);
        if (!IsValidTime(p.hour, p.minute, p.second)) return false;
    }
    return true;
}

BUILTIN(F_DateCurrentDateTime)
{
    result.SetReal(CurrentDateTime());
}
BUILTIN(F_DateCurrentDate)
{
    result.SetReal(DateOf(CurrentDateTime()));
}
BUILTIN(F_DateCurrentTime)
{
    result.SetReal(TimeOf(CurrentDateTime()));
}

BUILTIN(F_DateCreateDateTime)
{
    RDateParts p;
    if (CreateParts(args, true, true, p)) result.SetReal(EncodeDateTime(p));
}
BUILTIN(F_DateCreateDate)
{
    RDateParts p;
    // Only the date fields are filled in here, so EncodeDateTime sees the hour, minute and second
    // that RDateParts holds by default.
    if (CreateParts(args, true, false, p)) result.SetReal(EncodeDateTime(p));
}
BUILTIN(F_DateCreateTime)
{
    RDateParts p;
    // A time alone is encoded from its three fields, with no date part.
    if (CreateParts(args, false, true, p)) result.SetReal(EncodeTime(p.hour, p.minute, p.second));
}

BUILTIN(F_DateValidDateTime)
{
    RDateParts p;
    // Validity runs the same checks as creation and reports them as 1 or 0.
    result.SetReal(CreateParts(args, true, true, p) ? 1 : 0);
}
BUILTIN(F_DateValidDate)
{
    RDateParts p;
    result.SetReal(CreateParts(args, true, false, p) ? 1 : 0);
}
BUILTIN(F_DateValidTime)
{
    RDateParts p;
    result.SetReal(CreateParts(args, false, true, p) ? 1 : 0);
}

// Unit lengths in milliseconds for the hour, minute and second increments; day and week lengths
// come from kMillisPerDay.
constexpr double kMillisPerSecond = 1000, kMillisPerMinute = 60000, kMillisPerHour = 3600000;

BUILTIN(F_DateIncYear)
{
    // Years are clamped again to plus or minus 1e7 before the multiplication by 12, and months to
    // plus or minus 1e8, so IncMonths never gets more than 1.2e8 months either way.
    result.SetReal(IncMonths(args[0].real, int64_t(std::clamp(RoundAmount(args[1].real), -1e7, 1e7)) * 12));
}
BUILTIN(F_DateIncMonth)
{
    result.SetReal(IncMonths(args[0].real, int64_t(std::clamp(RoundAmount(args[1].real), -1e8, 1e8))));
}
BUILTIN(F_DateIncWeek)
{
    // Weeks and days become milliseconds and go through AddMillis, so even 1e12 weeks only
    // saturates at its limit.
    result.SetReal(AddMillis(args[0].real, RoundAmount(args[1].real) * 7 * double(kMillisPerDay)));
}
BUILTIN(F_DateIncDay)
{
    result.SetReal(AddMillis(args[0].real, RoundAmount(args[1].real) * double(kMillisPerDay)));
}
BUILTIN(F_DateIncHour)
{
    result.SetReal(AddMillis(args[0].real, RoundAmount(args[1].real) * kMillisPerHour));
}
BUILTIN(F_DateIncMinute)
{
    result.SetReal(AddMillis(args[0].real, RoundAmount(args[1].real) * kMillisPerMinute));
}
BUILTIN(F_DateIncSecond)
{
    result.SetReal(AddMillis(args[0].real, RoundAmount(args[1].real) * kMillisPerSecond));
}

BUILTIN(F_DateGetYear)
{
    result.SetReal(DecodeDate(args[0].real).year);
}
BUILTIN(F_DateGetMonth)
{
    result.SetReal(DecodeDate(args[0].real).month);
}
BUILTIN(F_DateGetWeek)
{
    result.SetReal(WeekOfYear(args[0].real));
}
BUILTIN(F_DateGetDay)
{
    result.SetReal(DecodeDate(args[0].real).day);
}
BUILTIN(F_DateGetHour)
{
    result.SetReal(DecodeDate(args[0].real).hour);
}
BUILTIN(F_DateGetMinute)
{
    result.SetReal(DecodeDate(args[0].real).minute);
}
BUILTIN(F_DateGetSecond)
{
    result.SetReal(DecodeDate(args[0].real).second);
}
BUILTIN(F_DateGetWeekday)
{
    result.SetReal(DayOfWeek(args[0].real));
}
BUILTIN(F_DateGetDayOfYear)
{
    result.SetReal(DayOfYear(args[0].real));
}

// Hours, minutes or seconds since the start of the date's year.
double UnitsOfYear(double date, int units_per_hour, int seconds_per_unit)
{
    // Whole hours since the year began, plus the minutes and seconds within the hour floored to
    // the unit. For 2 January 03:30:45, when DayOfYear gives 2, hours is 27 and seconds is 1845.
    // That gives hour 27, minute 27 * 60 + 30 = 1650, or second 27 * 3600 + 1845 = 99045 of the
    // year.
    const RDateParts p = DecodeDate(date);
    const double hours = double(DayOfYear(date) - 1) * 24 + p.hour;
    const double seconds = p.minute * 60.0 + p.second;
    return hours * units_per_hour + std::floor(seconds / seconds_per_unit);
}
BUILTIN(F_DateGetHourOfYear)
{
    result.SetReal(UnitsOfYear(args[0].real, 1, 3600));
}
BUILTIN(F_DateGetMinuteOfYear)
{
    result.SetReal(UnitsOfYear(args[0].real, 60, 60));
}
BUILTIN(F_DateGetSecondOfYear)
{
    result.SetReal(UnitsOfYear(args[0].real, 3600, 1));
}

double DaySpan(const RValue* args)
{
    // The absolute difference in whole milliseconds, expressed in days. Argument order never
    // changes the result, and every span is zero or more; the other spans scale this day count.
    return double(std::llabs(DateToMillis(args[0].real) - DateToMillis(args[1].real))) /
           double(kMillisPerDay);
}
BUILTIN(F_DateYearSpan)
{
    result.SetReal(DaySpan(args) / 365.25);
}
BUILTIN(F_DateMonthSpan)
{
    // 30.4375 is 365.25 / 12, so twelve month spans make one year span.
    result.SetReal(DaySpan(args) / 30.4375);
}
BUILTIN(F_DateWeekSpan)
{
    result.SetReal(DaySpan(args) / 7);
}
BUILTIN(F_DateDaySpan)
{
    result.SetReal(DaySpan(args));
}
BUILTIN(F_DateHourSpan)
{
    result.SetReal(DaySpan(args) * 24);
}
BUILTIN(F_DateMinuteSpan)
{
    result.SetReal(DaySpan(args) * 1440);
}
BUILTIN(F_DateSecondSpan)
{
    result.SetReal(DaySpan(args) * 86400);
}

// Compared to the millisecond, the resolution every date here is kept at.
BUILTIN(F_DateCompareDateTime)
{
    result.SetReal(Sign(DateToMillis(args[0].real) - DateToMillis(args[1].real)));
}
BUILTIN(F_DateCompareDate)
{
    // Day numbers are floored, so two moments on the same day before day zero still compare equal
    // and the time of day is ignored.
    result.SetReal(Sign(DayNumberOf(args[0].real) - DayNumberOf(args[1].real)));
}
BUILTIN(F_DateCompareTime)
{
    // Only the time of day counts: 23:00 on any day is later than 01:00 on any other day.
    result.SetReal(Sign(TimeMillisOf(args[0].real) - TimeMillisOf(args[1].real)));
}

BUILTIN(F_DateDateOf)
{
    result.SetReal(DateOf(args[0].real));
}
BUILTIN(F_DateTimeOf)
{
    result.SetReal(TimeOf(args[0].real));
}
BUILTIN(F_DateDateTimeString)
{
    result.SetString(RString(DateTimeString(args[0].real)));
}
BUILTIN(F_DateDateString)
{
    result.SetString(RString(DateString(args[0].real)));
}
BUILTIN(F_DateTimeString)
{
    result.SetString(RString(TimeString(args[0].real)));
}

BUILTIN(F_DateDaysInMonth)
{
    const RDateParts p = DecodeDate(args[0].real);
    result.SetReal(DaysInMonth(p.year, p.month));
}
BUILTIN(F_DateDaysInYear)
{
    result.SetReal(IsLeapYear(DecodeDate(args[0].real).year) ? 366 : 365);
}
BUILTIN(F_DateLeapYear)
{
    result.SetReal(IsLeapYear(DecodeDate(args[0].real).year) ? 1 : 0);
}
BUILTIN(F_DateIsToday)
{
    // Any moment on the same floored day number as the current date-time gives 1.
    result.SetReal(DayNumberOf(args[0].real) == DayNumberOf(CurrentDateTime()) ? 1 : 0);
}

// Each row gives the script name, the handler and the fixed argument count for the registry.
const RFunctionEntry kDateFunctions[] = {
    {"date_current_datetime", F_DateCurrentDateTime, 0},
    {"date_current_date", F_DateCurrentDate, 0},
    {"date_current_time", F_DateCurrentTime, 0},
    {"date_create_datetime", F_DateCreateDateTime, 6},
    {"date_create_date", F_DateCreateDate, 3},
    {"date_create_time", F_DateCreateTime, 3},
    {"date_valid_datetime", F_DateValidDateTime, 6},
    {"date_valid_date", F_DateValidDate, 3},
    {"date_valid_time", F_DateValidTime, 3},
    {"date_inc_year", F_DateIncYear, 2},
    {"date_inc_month", F_DateIncMonth, 2},
    {"date_inc_week", F_DateIncWeek, 2},
    {"date_inc_day", F_DateIncDay, 2},
    {"date_inc_hour", F_DateIncHour, 2},
    {"date_inc_minute", F_DateIncMinute, 2},
    {"date_inc_second", F_DateIncSecond, 2},
    {"date_get_year", F_DateGetYear, 1},
    {"date_get_month", F_DateGetMonth, 1},
    {"date_get_week", F_DateGetWeek, 1},
    {"date_get_day", F_DateGetDay, 1},
    {"date_get_hour", F_DateGetHour, 1},
    {"date_get_minute", F_DateGetMinute, 1},
    {"date_get_second", F_DateGetSecond, 1},
    {"date_get_weekday", F_DateGetWeekday, 1},
    {"date_get_day_of_year", F_DateGetDayOfYear, 1},
    {"date_get_hour_of_year", F_DateGetHourOfYear, 1},
    {"date_get_minute_of_year", F_DateGetMinuteOfYear, 1},
    {"date_get_second_of_year", F_DateGetSecondOfYear, 1},
    {"date_year_span", F_DateYearSpan, 2},
    {"date_month_span", F_DateMonthSpan, 2},
    {"date_week_span", F_DateWeekSpan, 2},
    {"date_day_span", F_DateDaySpan, 2},
    {"date_hour_span", F_DateHourSpan, 2},
    {"date_minute_span", F_DateMinuteSpan, 2},
    {"date_second_span", F_DateSecondSpan, 2},
    {"date_compare_datetime", F_DateCompareDateTime, 2},
    {"date_compare_date", F_DateCompareDate, 2},
    {"date_compare_time", F_DateCompareTime, 2},
    {"date_date_of", F_DateDateOf, 1},
    {"date_time_of", F_DateTimeOf, 1},
    {"date_datetime_string", F_DateDateTimeString, 1},
    {"date_date_string", F_DateDateString, 1},
    {"date_time_string", F_DateTimeString, 1},
    {"date_days_in_month", F_DateDaysInMonth, 1},
    {"date_days_in_year", F_DateDaysInYear, 1},
    {"date_leap_year", F_DateLeapYear, 1},
    {"date_is_today", F_DateIsToday, 1},
};

}  // namespace

void RegisterDateFunctions()
{
    // Adds every row of the table, in order, through RegisterFamily.
    RegisterFamily(kDateFunctions);
}
