/*
 * Built-in functions for debug output, the dialog caption, process priority, the clipboard, dates
 * and variables reached by name. Each is a handler with the common built-in signature, listed with
 * its script name and fixed argument count in one table that RegisterGameFunctions hands to the
 * registry. Date handlers convert dates to whole milliseconds before moving, comparing or
 * measuring them. Variable handlers turn the name into an id and up to two indices into one flat
 * index, then read or write either the global store or the calling instance.
 */
#include "script/Function_Game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/Platform_Clipboard.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Process.h"
#include "script/Code_Error.h"
#include "script/Code_Instance.h"
#include "script/Code_Operator.h"
#include "script/Code_Output.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "script/Support_Date.h"
#include "script/Variable_Main.h"

namespace {

// Expands to the common built-in signature, and maybe_unused lets a handler ignore any of the five
// parameters. No handler here reads argc; each indexes args by the positions its table count
// provides.
#define HANDLER(name)                                                              \
    void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, \
              [[maybe_unused]] int argc, [[maybe_unused]] RValue& result, [[maybe_unused]] RValue* args)

// ---- Debug messages, title, clipboard ------------------------------------------

HANDLER(ShowDebugMessage)
{
    // The text comes from FormatDebugValue below, so 3 prints as 3 and 2.5 as 2.50.
    EmitDebugMessage(FormatDebugValue(args[0]));
}

// A real argument is ignored, leaving the caption as it was.
HANDLER(SetApplicationTitle)
{
    // The application title is what captions the game's message boxes.
    if (args[0].IsString()) SetDialogCaption(args[0].str.str());
}

// show_error(text, abort): a run-time error that the game reports itself,
// shown, logged and (with abort) ending the game as any other.
HANDLER(ShowErrorFn)
{
    // A real given as the text shows an empty message. The abort flag is true from 0.5 on, so 0.4
    // reports the error without aborting.
    ShowError(ArgText(args[0]), ArgFlag(args[1]));
}

HANDLER(SetProgramPriority)
{
    // ArgInt rounds halves to even before the platform sees the value, so 1.5 and 2.5 both become
    // 2.
    SetProcessPriority(ArgInt(args[0]));
}

HANDLER(ClipboardHasTextFn)
{
    // Reported as 1 or 0.
    result.SetReal(ClipboardHasText() ? 1 : 0);
}

HANDLER(ClipboardGetText)
{
    result.SetString(RString(ClipboardText()));
}

HANDLER(ClipboardSetText)
{
    // The string part is taken as it is, without the type check that set_application_title makes.
    SetClipboardText(args[0].str.str());
}

// ---- Dates -----------------------------------------------------------------

// A rounded amount of a unit; far beyond any date, so the arithmetic below
// cannot overflow whatever a script passes.
double RoundAmount(double r)
{
    // NaN counts as zero. Other amounts round to a whole unit, halves to even under the default
    // rounding mode, and are held to plus or minus 1e12.
    if (std::isnan(r)) return 0;
    return std::clamp(std::nearbyint(r), -1e12, 1e12);
}

double AddMillis(double date, double millis)
{
    // The total is held to a billion days either side of day zero before llround brings it back to
    // whole milliseconds, so huge amounts saturate.
    const double limit = 1e9 * double(kMillisPerDay);
    const double total = std::clamp(double(DateToMillis(date)) + millis, -limit, limit);
    return MillisToDate(std::llround(total));
}

int64_t DayNumberOf(double date)
{
    const int64_t millis = DateToMillis(date);
    // Rounds toward minus infinity, so the millisecond just before day zero belongs to day -1.
    return millis >= 0 ? millis / kMillisPerDay : -((-millis + kMillisPerDay - 1) / kMillisPerDay);
}

int64_t TimeMillisOf(double date)
{
    // Always from 0 up to one day less a millisecond, for negative dates too.
    return DateToMillis(date) - DayNumberOf(date) * kMillisPerDay;
}

int32_t Sign(int64_t d)
{
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// Arguments run year, month, day, hour, minute, second, but a time-only call takes its hour from
// args[0]. The first group that fails its check returns false, and the create handlers then leave
// result untouched.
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

HANDLER(DateCurrentDateTime)
{
    result.SetReal(CurrentDateTime());
}
HANDLER(DateCurrentDate)
{
    result.SetReal(DateOf(CurrentDateTime()));
}
HANDLER(DateCurrentTime)
{
    result.SetReal(TimeOf(CurrentDateTime()));
}

HANDLER(DateCreateDateTime)
{
    RDateParts p;
    if (CreateParts(args, true, true, p)) result.SetReal(EncodeDateTime(p));
}
HANDLER(DateCreateDate)
{
    RDateParts p;
    // Only the date fields are set, so the encoded time is whatever RDateParts starts with.
    if (CreateParts(args, true, false, p)) result.SetReal(EncodeDateTime(p));
}
HANDLER(DateCreateTime)
{
    RDateParts p;
    if (CreateParts(args, false, true, p)) result.SetReal(EncodeTime(p.hour, p.minute, p.second));
}

HANDLER(DateValidDateTime)
{
    RDateParts p;
    result.SetReal(CreateParts(args, true, true, p) ? 1 : 0);
}
HANDLER(DateValidDate)
{
    RDateParts p;
    result.SetReal(CreateParts(args, true, false, p) ? 1 : 0);
}
HANDLER(DateValidTime)
{
    RDateParts p;
    result.SetReal(CreateParts(args, false, true, p) ? 1 : 0);
}

constexpr double kMillisPerSecond = 1000, kMillisPerMinute = 60000, kMillisPerHour = 3600000;

HANDLER(DateIncYear)
{
    // Years are bounded to plus or minus 1e7 before the multiplication by 12, and months to plus
    // or minus 1e8.
    result.SetReal(IncMonths(args[0].real, int64_t(std::clamp(RoundAmount(args[1].real), -1e7, 1e7)) * 12));
}
HANDLER(DateIncMonth)
{
    result.SetReal(IncMonths(args[0].real, int64_t(std::clamp(RoundAmount(args[1].real), -1e8, 1e8))));
}
HANDLER(DateIncWeek)
{
    // Seven days of milliseconds per week, then the common clamp in AddMillis.
    result.SetReal(AddMillis(args[0].real, RoundAmount(args[1].real) * 7 * double(kMillisPerDay)));
}
HANDLER(DateIncDay)
{
    result.SetReal(AddMillis(args[0].real, RoundAmount(args[1].real) * double(kMillisPerDay)));
}
HANDLER(DateIncHour)
{
    result.SetReal(AddMillis(args[0].real, RoundAmount(args[1].real) * kMillisPerHour));
}
HANDLER(DateIncMinute)
{
    result.SetReal(AddMillis(args[0].real, RoundAmount(args[1].real) * kMillisPerMinute));
}
HANDLER(DateIncSecond)
{
    result.SetReal(AddMillis(args[0].real, RoundAmount(args[1].real) * kMillisPerSecond));
}

HANDLER(DateGetYear)
{
    result.SetReal(DecodeDate(args[0].real).year);
}
HANDLER(DateGetMonth)
{
    result.SetReal(DecodeDate(args[0].real).month);
}
HANDLER(DateGetWeek)
{
    result.SetReal(WeekOfYear(args[0].real));
}
HANDLER(DateGetDay)
{
    result.SetReal(DecodeDate(args[0].real).day);
}
HANDLER(DateGetHour)
{
    result.SetReal(DecodeDate(args[0].real).hour);
}
HANDLER(DateGetMinute)
{
    result.SetReal(DecodeDate(args[0].real).minute);
}
HANDLER(DateGetSecond)
{
    result.SetReal(DecodeDate(args[0].real).second);
}
HANDLER(DateGetWeekday)
{
    result.SetReal(DayOfWeek(args[0].real));
}
HANDLER(DateGetDayOfYear)
{
    result.SetReal(DayOfYear(args[0].real));
}

// Hours, minutes or seconds since the start of the date's year.
double UnitsOfYear(double date, int units_per_hour, int seconds_per_unit)
{
    const RDateParts p = DecodeDate(date);
    // For 1 January 00:59:59, with DayOfYear giving 1, hours is 0 and seconds is 3599. That gives
    // hour 0, minute 59 and second 3599 of the year.
    const double hours = double(DayOfYear(date) - 1) * 24 + p.hour;
    const double seconds = p.minute * 60.0 + p.second;
    return hours * units_per_hour + std::floor(seconds / seconds_per_unit);
}
HANDLER(DateGetHourOfYear)
{
    result.SetReal(UnitsOfYear(args[0].real, 1, 3600));
}
HANDLER(DateGetMinuteOfYear)
{
    result.SetReal(UnitsOfYear(args[0].real, 60, 60));
}
HANDLER(DateGetSecondOfYear)
{
    result.SetReal(UnitsOfYear(args[0].real, 3600, 1));
}

double DaySpan(const RValue* args)
{
    // Absolute, so swapping the two dates never changes the result; the other spans scale this day
    // count.
    return double(std::llabs(DateToMillis(args[0].real) - DateToMillis(args[1].real))) /
           double(kMillisPerDay);
}
HANDLER(DateYearSpan)
{
    result.SetReal(DaySpan(args) / 365.25);
}
HANDLER(DateMonthSpan)
{
    // A year of 365.25 days split into 12 months.
    result.SetReal(DaySpan(args) / 30.4375);
}
HANDLER(DateWeekSpan)
{
    result.SetReal(DaySpan(args) / 7);
}
HANDLER(DateDaySpan)
{
    result.SetReal(DaySpan(args));
}
HANDLER(DateHourSpan)
{
    result.SetReal(DaySpan(args) * 24);
}
HANDLER(DateMinuteSpan)
{
    result.SetReal(DaySpan(args) * 1440);
}
HANDLER(DateSecondSpan)
{
    result.SetReal(DaySpan(args) * 86400);
}

// Compared to the millisecond, the resolution every date here is kept at.
HANDLER(DateCompareDateTime)
{
    result.SetReal(Sign(DateToMillis(args[0].real) - DateToMillis(args[1].real)));
}
HANDLER(DateCompareDate)
{
    // Floored day numbers, so the time of day plays no part.
    result.SetReal(Sign(DayNumberOf(args[0].real) - DayNumberOf(args[1].real)));
}
HANDLER(DateCompareTime)
{
    // Times of day only, each measured from the start of its own day.
    result.SetReal(Sign(TimeMillisOf(args[0].real) - TimeMillisOf(args[1].real)));
}

HANDLER(DateDateOf)
{
    result.SetReal(DateOf(args[0].real));
}
HANDLER(DateTimeOf)
{
    result.SetReal(TimeOf(args[0].real));
}
HANDLER(DateDateTimeString)
{
    result.SetString(RString(DateTimeString(args[0].real)));
}
HANDLER(DateDateString)
{
    result.SetString(RString(DateString(args[0].real)));
}
HANDLER(DateTimeString)
{
    result.SetString(RString(TimeString(args[0].real)));
}

HANDLER(DateDaysInMonth)
{
    const RDateParts p = DecodeDate(args[0].real);
    result.SetReal(DaysInMonth(p.year, p.month));
}
HANDLER(DateDaysInYear)
{
    result.SetReal(IsLeapYear(DecodeDate(args[0].real).year) ? 366 : 365);
}
HANDLER(DateLeapYear)
{
    result.SetReal(IsLeapYear(DecodeDate(args[0].real).year) ? 1 : 0);
}
HANDLER(DateIsToday)
{
    // Gives 1 when the date falls on the same floored day number as the current moment.
    result.SetReal(DayNumberOf(args[0].real) == DayNumberOf(CurrentDateTime()) ? 1 : 0);
}

// ---- Variables by name ---------------------------------------------------------

int32_t NameArgument(const RValue& value)
{
    // The argument's string part names the variable, and VariableId maps that name to its id.
    return VariableId(value.str.view());
}

// The flat index of a[i] or a[i, j]; a bad index is reported and false returned.
bool FlatIndex(const RValue* index, int count, int32_t& flat)
{
    // Each index is rounded, checked against 0 and ARRAY_ROW_LENGTH, then folded in row-major
    // order. a[2, 7] gives 2 * ARRAY_ROW_LENGTH + 7, a[5] gives 5, and a plain variable with no
    // indices gives 0. The first bad index shows its message and ends the fold with false.
    flat = 0;
    for (int k = 0; k < count; ++k) {
        const int32_t i = RoundToInt32(index[k].real);
        if (i < 0) {
            ShowError("Negative array index", false);
            return false;
        }
        if (i >= ARRAY_ROW_LENGTH) {
            ShowError("Array index >= 32000", false);
            return false;
        }
        flat = flat * ARRAY_ROW_LENGTH + i;
    }
    return true;
}

void GlobalRead(const RValue* args, int indices, RValue& result)
{
    int32_t flat;
    // The indices follow the name from args[1] on. On a bad index or a failed lookup, result keeps
    // whatever it held.
    if (!FlatIndex(args + 1, indices, flat)) return;
    RValue value;
    if (GlobalGet(NameArgument(args[0]), flat, value)) result = value;
}

void LocalRead(CInstance* self, const RValue* args, int indices, RValue& result)
{
    int32_t flat;
    // Without a calling instance nothing is read and result is left as it was.
    if (!self || !FlatIndex(args + 1, indices, flat)) return;
    RValue value;
    if (InstanceGet(self, NameArgument(args[0]), flat, value)) result = value;
}

void GlobalWrite(const RValue* args, int indices)
{
    int32_t flat;
    // The new value is the argument right after the indices: args[1] for variable_global_set,
    // args[3] for variable_global_array2_set. A bad index writes nothing.
    if (FlatIndex(args + 1, indices, flat)) GlobalSet(NameArgument(args[0]), flat, args[1 + indices]);
}

void LocalWrite(CInstance* self, const RValue* args, int indices)
{
    int32_t flat;
    // A read-only built-in variable stays as it is, without a message.
    if (self && FlatIndex(args + 1, indices, flat))
        InstanceSet(self, NameArgument(args[0]), flat, args[1 + indices]);
}

HANDLER(VariableGlobalExists)
{
    RValue value;
    // Existence is tested by reading element 0 of the named variable.
    result.SetReal(GlobalGet(NameArgument(args[0]), 0, value) ? 1 : 0);
}
HANDLER(VariableLocalExists)
{
    RValue value;
    // No calling instance gives 0.
    result.SetReal(self && InstanceGet(self, NameArgument(args[0]), 0, value) ? 1 : 0);
}
HANDLER(VariableGlobalGet)
{
    GlobalRead(args, 0, result);
}
HANDLER(VariableGlobalArrayGet)
{
    GlobalRead(args, 1, result);
}
HANDLER(VariableGlobalArray2Get)
{
    GlobalRead(args, 2, result);
}
HANDLER(VariableLocalGet)
{
    LocalRead(self, args, 0, result);
}
HANDLER(VariableLocalArrayGet)
{
    LocalRead(self, args, 1, result);
}
HANDLER(VariableLocalArray2Get)
{
    LocalRead(self, args, 2, result);
}
HANDLER(VariableGlobalSet)
{
    GlobalWrite(args, 0);
}
HANDLER(VariableGlobalArraySet)
{
    GlobalWrite(args, 1);
}
HANDLER(VariableGlobalArray2Set)
{
    GlobalWrite(args, 2);
}
HANDLER(VariableLocalSet)
{
    LocalWrite(self, args, 0);
}
HANDLER(VariableLocalArraySet)
{
    LocalWrite(self, args, 1);
}
HANDLER(VariableLocalArray2Set)
{
    LocalWrite(self, args, 2);
}

#undef HANDLER

// event_* join this family with the event dispatch they need; window_handle
// is with the game window's functions.
constexpr RFunctionEntry kGameFunctions[] = {
    {"show_debug_message", ShowDebugMessage, 1},
    {"set_application_title", SetApplicationTitle, 1},
    {"show_error", ShowErrorFn, 2},
    {"set_program_priority", SetProgramPriority, 1},
    {"clipboard_has_text", ClipboardHasTextFn, 0},
    {"clipboard_get_text", ClipboardGetText, 0},
    {"clipboard_set_text", ClipboardSetText, 1},
    {"date_current_datetime", DateCurrentDateTime, 0},
    {"date_current_date", DateCurrentDate, 0},
    {"date_current_time", DateCurrentTime, 0},
    {"date_create_datetime", DateCreateDateTime, 6},
    {"date_create_date", DateCreateDate, 3},
    {"date_create_time", DateCreateTime, 3},
    {"date_valid_datetime", DateValidDateTime, 6},
    {"date_valid_date", DateValidDate, 3},
    {"date_valid_time", DateValidTime, 3},
    {"date_inc_year", DateIncYear, 2},
    {"date_inc_month", DateIncMonth, 2},
    {"date_inc_week", DateIncWeek, 2},
    {"date_inc_day", DateIncDay, 2},
    {"date_inc_hour", DateIncHour, 2},
    {"date_inc_minute", DateIncMinute, 2},
    {"date_inc_second", DateIncSecond, 2},
    {"date_get_year", DateGetYear, 1},
    {"date_get_month", DateGetMonth, 1},
    {"date_get_week", DateGetWeek, 1},
    {"date_get_day", DateGetDay, 1},
    {"date_get_hour", DateGetHour, 1},
    {"date_get_minute", DateGetMinute, 1},
    {"date_get_second", DateGetSecond, 1},
    {"date_get_weekday", DateGetWeekday, 1},
    {"date_get_day_of_year", DateGetDayOfYear, 1},
    {"date_get_hour_of_year", DateGetHourOfYear, 1},
    {"date_get_minute_of_year", DateGetMinuteOfYear, 1},
    {"date_get_second_of_year", DateGetSecondOfYear, 1},
    {"date_year_span", DateYearSpan, 2},
    {"date_month_span", DateMonthSpan, 2},
    {"date_week_span", DateWeekSpan, 2},
    {"date_day_span", DateDaySpan, 2},
    {"date_hour_span", DateHourSpan, 2},
    {"date_minute_span", DateMinuteSpan, 2},
    {"date_second_span", DateSecondSpan, 2},
    {"date_compare_datetime", DateCompareDateTime, 2},
    {"date_compare_date", DateCompareDate, 2},
    {"date_compare_time", DateCompareTime, 2},
    {"date_date_of", DateDateOf, 1},
    {"date_time_of", DateTimeOf, 1},
    {"date_datetime_string", DateDateTimeString, 1},
    {"date_date_string", DateDateString, 1},
    {"date_time_string", DateTimeString, 1},
    {"date_days_in_month", DateDaysInMonth, 1},
    {"date_days_in_year", DateDaysInYear, 1},
    {"date_leap_year", DateLeapYear, 1},
    {"date_is_today", DateIsToday, 1},
    {"variable_global_exists", VariableGlobalExists, 1},
    {"variable_local_exists", VariableLocalExists, 1},
    {"variable_global_get", VariableGlobalGet, 1},
    {"variable_global_array_get", VariableGlobalArrayGet, 2},
    {"variable_global_array2_get", VariableGlobalArray2Get, 3},
    {"variable_local_get", VariableLocalGet, 1},
    {"variable_local_array_get", VariableLocalArrayGet, 2},
    {"variable_local_array2_get", VariableLocalArray2Get, 3},
    {"variable_global_set", VariableGlobalSet, 2},
    {"variable_global_array_set", VariableGlobalArraySet, 3},
    {"variable_global_array2_set", VariableGlobalArray2Set, 4},
    {"variable_local_set", VariableLocalSet, 2},
    {"variable_local_array_set", VariableLocalArraySet, 3},
    {"variable_local_array2_set", VariableLocalArray2Set, 4},
};

}  // namespace

std::string FormatDebugValue(const RValue& value)
{
    if (value.IsString()) return value.str.str();
    const double r = value.real;
    // 400 characters hold the longest %.0f output, since the largest finite double has 309 integer
    // digits, plus a sign and the terminator.
    char text[400];
    // NaN and the infinities fail isfinite and take the two-decimal branch; finite reals with no
    // fraction take the integer one.
    if (std::isfinite(r) && r == std::floor(r))
        std::snprintf(text, sizeof text, "%.0f", r + 0.0);  // + 0.0: no "-0"
    else
        std::snprintf(text, sizeof text, "%.2f", r);
    return text;
}

void RegisterGameFunctions()
{
    // Adds the table's rows, in order, through RegisterFamily.
    RegisterFamily(kGameFunctions);
}
