/*
 * Checks date serials, where the whole part counts days from 1899-12-30 as day 0 and the fraction
 * is the time of day. Encoding, decoding, validity, weekday, week of year, month stepping and the
 * text forms are each tested against fixed cases. Decoding rounds to the millisecond, and values
 * far outside years 1..9999, including infinities and NaN, must still decode with a month in
 * range.
 */
#include <gtest/gtest.h>

#include "script/Support_Date.h"

namespace {

// Time fields default to zero, so Parts(2000, 1, 1) means midnight.
RDateParts Parts(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return RDateParts{y, mo, d, h, mi, s, ms};
}

// Compares field by field so a failure names the differing field and the serial.
void ExpectParts(const RDateParts& want, double date)
{
    const RDateParts got = DecodeDate(date);
    EXPECT_EQ(want.year, got.year) << date;
    EXPECT_EQ(want.month, got.month) << date;
    EXPECT_EQ(want.day, got.day) << date;
    EXPECT_EQ(want.hour, got.hour) << date;
    EXPECT_EQ(want.minute, got.minute) << date;
    EXPECT_EQ(want.second, got.second) << date;
    EXPECT_EQ(want.millisecond, got.millisecond) << date;
}

TEST(Dates, EncodeAndDecodeAroundTheBaseDay)
{
    struct RCase {
        RDateParts parts;
        double serial;
    };
    // Worked case: 1900-01-01 is day 2, and adding January's 31 days and February's 28 gives 61
    // for 1900-03-01.
    const RCase cases[] = {
        {Parts(1899, 12, 30), 0},
        {Parts(1899, 12, 31), 1},
        {Parts(1900, 1, 1), 2},
        {Parts(1900, 3, 1), 61},  // 1900 is no leap year
        {Parts(2000, 1, 1), 36526},
        {Parts(2008, 2, 29), 39507},
        {Parts(2000, 1, 1, 12), 36526.5},
        {Parts(2000, 1, 1, 6), 36526.25},
        // Before the base day the fraction still counts forward from midnight.
        {Parts(1899, 12, 29, 6), -1.25},
        {Parts(1899, 12, 29, 18), -1.75},
        {Parts(1, 1, 1), -693593},
        {Parts(9999, 12, 31), 2958465},
    };
    // For -1.25 the day is -1 (1899-12-29) and 0.25 of a day, 6:00, counts forward from its
    // midnight; -1.75 gives 18:00 on the same day, not day -2 as flooring would.
    for (const RCase& c : cases) {
        // Each case goes both ways: encoding must give the serial, and decoding the serial must
        // give back every field.
        EXPECT_DOUBLE_EQ(c.serial, EncodeDateTime(c.parts)) << c.serial;
        ExpectParts(c.parts, c.serial);
    }
}

TEST(Dates, DecodingRoundsToTheMillisecondAndCarries)
{
    // 36526.9999999999 is about 8.6 microseconds short of midnight, so rounding to the millisecond
    // carries into 2000-01-02 00:00:00.000.
    ExpectParts(Parts(2000, 1, 2), 36526.9999999999);
    ExpectParts(Parts(2000, 1, 1, 0, 0, 1, 500), 36526 + 1.5 / 86400);
    ExpectParts(Parts(2000, 1, 1, 23, 59, 59), 36526 + 86399.0 / 86400);
}

TEST(Dates, FarOutValuesAreHeldInsteadOfOverflowing)
{
    // Any value must decode to something without undefined behaviour.
    for (double v :
         {1e300, -1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        const RDateParts p = DecodeDate(v);
        EXPECT_GE(p.month, 1);
        EXPECT_LE(p.month, 12);
    }
    // Both values lie far past year 9999, and their equal years show they decode to the same bound
    // instead of wrapping.
    EXPECT_EQ(DecodeDate(1e300).year, DecodeDate(1e9).year);
}

TEST(Dates, Validity)
{
    // 2008 and 2000 are leap years but 1900 is not; years run 1..9999, hours 0..23, minutes and
    // seconds 0..59.
    EXPECT_FALSE(IsValidDate(2007, 2, 29));
    EXPECT_FALSE(IsValidDate(2007, 2, 30));
    EXPECT_TRUE(IsValidDate(2008, 2, 29));
    EXPECT_TRUE(IsValidDate(2000, 2, 29));
    EXPECT_FALSE(IsValidDate(1900, 2, 29));
    EXPECT_FALSE(IsValidDate(2007, 13, 1));
    EXPECT_FALSE(IsValidDate(2007, 0, 1));
    EXPECT_FALSE(IsValidDate(0, 1, 1));
    EXPECT_FALSE(IsValidDate(10000, 1, 1));
    EXPECT_TRUE(IsValidTime(23, 59, 59));
    EXPECT_FALSE(IsValidTime(24, 0, 0));
    EXPECT_FALSE(IsValidTime(12, 60, 0));
    EXPECT_FALSE(IsValidTime(12, 0, -1));
}

TEST(Dates, WeekdayAndWeekOfYear)
{
    struct RCase {
        RDateParts date;
        int weekday;  // 1 Sunday .. 7 Saturday
        int week;
    };
    // Weeks run Monday to Sunday and belong to the year holding their Thursday, as the cases show:
    // 2007-12-31 is a Monday whose Thursday is 2008-01-03.
    const RCase cases[] = {
        {Parts(1899, 12, 30), 7, 52}, {Parts(2007, 2, 28), 4, 9},
        {Parts(2005, 1, 1), 7, 53},   // belongs to the last week of 2004
        {Parts(2007, 12, 31), 2, 1},  // Monday of 2008's first week
        {Parts(2008, 12, 29), 2, 1},  {Parts(2010, 1, 3), 1, 53},
        {Parts(2021, 1, 4), 2, 1},    {Parts(2020, 12, 31), 5, 53},
        {Parts(2019, 12, 30), 2, 1},  {Parts(2018, 12, 30), 1, 52},
    };
    for (const RCase& c : cases) {
        const double d = EncodeDateTime(c.date);
        EXPECT_EQ(c.weekday, DayOfWeek(d)) << c.date.year << "-" << c.date.month << "-" << c.date.day;
        EXPECT_EQ(c.week, WeekOfYear(d)) << c.date.year << "-" << c.date.month << "-" << c.date.day;
    }
    EXPECT_EQ(1, DayOfYear(EncodeDate(2008, 1, 1)));
    EXPECT_EQ(366, DayOfYear(EncodeDate(2008, 12, 31)));
    // 2007 has no leap day, so March 1 is 31 + 28 + 1 = 60.
    EXPECT_EQ(60, DayOfYear(EncodeDate(2007, 3, 1)));
}

TEST(Dates, MonthsMoveToTheLastDayWhenTheDayIsMissing)
{
    struct RCase {
        RDateParts from;
        int months;
        RDateParts to;
    };
    // A day missing from the target month moves to its last day (January 31 plus one month gives
    // February 29 in 2008, 28 in 2007) and the time of day is kept, also for a serial before the
    // base day.
    const RCase cases[] = {
        {Parts(2008, 1, 31, 10, 30), 1, Parts(2008, 2, 29, 10, 30)},
        {Parts(2007, 1, 31), 1, Parts(2007, 2, 28)},
        {Parts(2008, 2, 29), 12, Parts(2009, 2, 28)},
        {Parts(2008, 3, 31), -1, Parts(2008, 2, 29)},
        {Parts(2008, 1, 15), -13, Parts(2006, 12, 15)},
        {Parts(1899, 12, 29, 6), 1, Parts(1900, 1, 29, 6)},
    };
    for (const RCase& c : cases) ExpectParts(c.to, IncMonths(EncodeDateTime(c.from), c.months));
}

TEST(Dates, PartsAndTexts)
{
    const double d = EncodeDateTime(Parts(2007, 2, 8, 13, 5, 9));
    EXPECT_DOUBLE_EQ(EncodeDate(2007, 2, 8), DateOf(d));
    // NEAR because taking the date part off loses low bits of the time fraction.
    EXPECT_NEAR(EncodeTime(13, 5, 9), TimeOf(d), 1e-12);
    // The split matches decoding: day -1 with 0.25 forward, not a floored -2 and 0.75.
    EXPECT_DOUBLE_EQ(-1, DateOf(-1.25));
    EXPECT_DOUBLE_EQ(0.25, TimeOf(-1.25));
    EXPECT_EQ("2007-02-08", DateString(d));
    EXPECT_EQ("13:05:09", TimeString(d));
    EXPECT_EQ("2007-02-08 13:05:09", DateTimeString(d));
    // The year is padded to four digits even for year 1.
    EXPECT_EQ("0001-01-01 00:00:00", DateTimeString(-693593));
}

TEST(Dates, CurrentDateTimeIsAPlausibleDate)
{
    // Reads the real clock, so only bounds are checked.
    const RDateParts now = DecodeDate(CurrentDateTime());
    EXPECT_GE(now.year, 2020);
    EXPECT_LE(now.year, 9999);
}

}  // namespace
