#pragma once

#include <cstdint>
#include <string>

// Date-times as scripts see them: a real holding whole days since
// 30 December 1899 plus the fraction of the day. Before that day the whole
// part counts back but the fraction still counts forward from midnight:
// -1.25 is 29 December 1899, 06:00. The calendar is the Gregorian one for
// every year. Internally a date-time becomes a count of milliseconds on a
// straight line, which makes the arithmetic and the rounding to whole
// milliseconds the same before and after the base day.

struct RDateParts {
    int32_t year = 1899, month = 12, day = 30;
    int32_t hour = 0, minute = 0, second = 0, millisecond = 0;
};

constexpr int64_t kMillisPerDay = 86400000;

bool IsLeapYear(int64_t year);
int32_t DaysInMonth(int64_t year, int32_t month);
// Years 1 to 9999, a real month and day; hours 0-23, minutes and seconds 0-59.
bool IsValidDate(int32_t year, int32_t month, int32_t day);
bool IsValidTime(int32_t hour, int32_t minute, int32_t second);

// Encoders expect valid parts.
double EncodeDate(int32_t year, int32_t month, int32_t day);
double EncodeTime(int32_t hour, int32_t minute, int32_t second);
double EncodeDateTime(const RDateParts& parts);

// The straight-line milliseconds of a date-time and back. Values too far out
// to be a date (or not numbers) are held at about +-2.7 million years.
int64_t DateToMillis(double date);
double MillisToDate(int64_t millis);

RDateParts DecodeDate(double date);
// 1 for Sunday to 7 for Saturday.
int32_t DayOfWeek(double date);
// 1 for the first of January.
int32_t DayOfYear(double date);
// The week of the year as ISO 8601 counts it: weeks begin on Monday and week
// 1 holds the year's first Thursday, so the first days of January can belong
// to week 52 or 53 and the last days of December to week 1.
int32_t WeekOfYear(double date);

// Whole months later (earlier when negative); a day past the new month's end
// becomes its last day. The time of day stays.
double IncMonths(double date, int64_t months);
// The date part (midnight of that day) and the time part (a time of day).
double DateOf(double date);
double TimeOf(double date);

// Fixed text forms, independent of any locale: "2007-02-28", "13:05:09" and
// "2007-02-28 13:05:09".
std::string DateString(double date);
std::string TimeString(double date);
std::string DateTimeString(double date);

// The local date-time of the system clock; on the virtual clock, midnight of
// 1 January 2000 plus the virtual time.
double CurrentDateTime();
