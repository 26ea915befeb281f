#include "stdlib/Function_String.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "script/Code_Operator.h"
#include "script/Function_Registry.h"
#include "stdlib/Support_Format.h"

namespace {

// A string function given a real sees an empty text, whatever an earlier
// string left in the value's text field.
std::string_view Text(const RValue& v)
{
    return v.IsString() ? v.str.view() : std::string_view();
}

// A position or count argument; strings never reach the 32-bit limits.
int64_t Int(const RValue& v)
{
    return RoundToInt32(v.real);
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

template <typename Keep>
std::string Filter(std::string_view s, Keep keep)
{
    std::string out;
    for (char c : s)
        if (keep(c)) out += c;
    return out;
}

template <typename Map>
std::string MapChars(std::string_view s, Map map)
{
    std::string out(s);
    for (char& c : out) c = map(c);
    return out;
}

// Replaces the first occurrence of `from` (or all of them, left to right and
// never overlapping); an empty `from` matches nothing.
// A text of `length` characters about to be built: past the string limit it
// is refused before anything is allocated.
void CheckLength(uint64_t length)
{
    if (length > g_GrowthLimits.string_length) throw EGrowthLimit(STRING_TOO_LONG);
}

// The result grows piece by piece; a piece that would take it past the
// string limit stops it before anything more is allocated.
std::string Replace(std::string_view s, std::string_view from, std::string_view to, bool all)
{
    if (from.empty()) return std::string(s);
    std::string out;
    const auto append = [&out](std::string_view piece) {
        CheckLength(uint64_t(out.size()) + piece.size());
        out.append(piece);
    };
    size_t start = 0;
    for (size_t at; (at = s.find(from, start)) != std::string_view::npos;) {
        append(s.substr(start, at - start));
        append(to);
        start = at + from.size();
        if (!all) break;
    }
    append(s.substr(start));
    return out;
}

BUILTIN(F_String)
{
    if (args[0].IsString())
        result = args[0];
    else
        result.SetString(RealToString(args[0].real));
}

BUILTIN(F_StringFormat)
{
    if (args[0].IsString()) {
        result = args[0];
        return;
    }
    // Decimals are bounded like the significant digits: beyond 18 a double
    // carries nothing at ordinary sizes, and a wild argument cannot build a huge text.
    int decimals = int(std::clamp<int64_t>(Int(args[2]), 0, 18));
    if (!std::isfinite(args[0].real)) {
        result.SetString("ERROR");
        return;
    }
    std::string text = FormatFixed(args[0].real, decimals, 18);
    int64_t total = Int(args[1]);
    if (total > int64_t(text.size())) {
        CheckLength(uint64_t(total));
        text.insert(0, size_t(total - int64_t(text.size())), ' ');
    }
    result.SetString(text);
}

BUILTIN(F_Chr)
{
    char c = char(uint8_t(RoundToInt32(args[0].real)));
    result.SetString(std::string_view(&c, 1));
}

BUILTIN(F_Ord)
{
    std::string_view s = Text(args[0]);
    result.SetReal(s.empty() ? 0 : uint8_t(s[0]));
}

BUILTIN(F_StringLength)
{
    result.SetReal(double(Text(args[0]).size()));
}

BUILTIN(F_StringPos)
{
    std::string_view sub = Text(args[0]);
    size_t at = sub.empty() ? std::string_view::npos : Text(args[1]).find(sub);
    result.SetReal(at == std::string_view::npos ? 0 : double(at + 1));
}

BUILTIN(F_StringCopy)
{
    // An index before the start counts from the start; the count is cut at
    // the end of the string.
    std::string_view s = Text(args[0]);
    int64_t index = std::max<int64_t>(Int(args[1]), 1);
    int64_t count = Int(args[2]);
    if (index > int64_t(s.size()) || count <= 0) {
        result.SetString(RString());
        return;
    }
    result.SetString(s.substr(size_t(index - 1), size_t(std::min<int64_t>(count, int64_t(s.size())))));
}

BUILTIN(F_StringCharAt)
{
    std::string_view s = Text(args[0]);
    int64_t index = Int(args[1]);
    if (index >= 1 && index <= int64_t(s.size()))
        result.SetString(s.substr(size_t(index - 1), 1));
    else
        result.SetString(RString());
}

BUILTIN(F_StringDelete)
{
    // Only a start inside the string deletes anything.
    std::string s(Text(args[0]));
    int64_t index = Int(args[1]);
    int64_t count = Int(args[2]);
    if (index >= 1 && index <= int64_t(s.size()) && count > 0)
        s.erase(size_t(index - 1), size_t(std::min<int64_t>(count, int64_t(s.size()))));
    result.SetString(s);
}

BUILTIN(F_StringInsert)
{
    // Positions before the start insert at the start, after the end append.
    std::string s(Text(args[1]));
    const std::string_view inserted = Text(args[0]);
    CheckLength(uint64_t(s.size()) + inserted.size());
    int64_t index = std::clamp<int64_t>(Int(args[2]), 1, int64_t(s.size()) + 1);
    s.insert(size_t(index - 1), inserted);
    result.SetString(s);
}

BUILTIN(F_StringLower)
{
    result.SetString(MapChars(Text(args[0]), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }));
}
BUILTIN(F_StringUpper)
{
    result.SetString(MapChars(Text(args[0]), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }));
}

BUILTIN(F_StringRepeat)
{
    std::string_view s = Text(args[0]);
    int64_t n = Int(args[1]);
    std::string out;
    if (n > 0 && !s.empty()) {
        if (uint64_t(n) > g_GrowthLimits.string_length / s.size()) throw EGrowthLimit(STRING_TOO_LONG);
        out.reserve(s.size() * size_t(n));
        for (int64_t i = 0; i < n; ++i) out += s;
    }
    result.SetString(out);
}

BUILTIN(F_StringLetters)
{
    result.SetString(Filter(Text(args[0]), IsLetter));
}
BUILTIN(F_StringDigits)
{
    result.SetString(Filter(Text(args[0]), IsDigit));
}
BUILTIN(F_StringLettersDigits)
{
    result.SetString(Filter(Text(args[0]), [](char c) { return IsLetter(c) || IsDigit(c); }));
}

BUILTIN(F_StringReplace)
{
    result.SetString(Replace(Text(args[0]), Text(args[1]), Text(args[2]), false));
}
BUILTIN(F_StringReplaceAll)
{
    result.SetString(Replace(Text(args[0]), Text(args[1]), Text(args[2]), true));
}

BUILTIN(F_StringCount)
{
    std::string_view sub = Text(args[0]), s = Text(args[1]);
    int count = 0;
    if (!sub.empty())
        for (size_t at = s.find(sub); at != std::string_view::npos; at = s.find(sub, at + sub.size()))
            ++count;
    result.SetReal(count);
}

const RFunctionEntry kStringFunctions[] = {
    {"string", F_String, 1},
    {"string_format", F_StringFormat, 3},
    {"chr", F_Chr, 1},
    {"ord", F_Ord, 1},
    {"string_length", F_StringLength, 1},
    {"string_pos", F_StringPos, 2},
    {"string_copy", F_StringCopy, 3},
    {"string_char_at", F_StringCharAt, 2},
    {"string_delete", F_StringDelete, 3},
    {"string_insert", F_StringInsert, 3},
    {"string_lower", F_StringLower, 1},
    {"string_upper", F_StringUpper, 1},
    {"string_repeat", F_StringRepeat, 2},
    {"string_letters", F_StringLetters, 1},
    {"string_digits", F_StringDigits, 1},
    {"string_lettersdigits", F_StringLettersDigits, 1},
    {"string_replace", F_StringReplace, 3},
    {"string_replace_all", F_StringReplaceAll, 3},
    {"string_count", F_StringCount, 2},
};

}  // namespace

void RegisterStringFunctions()
{
    RegisterFamily(kStringFunctions);
}
