#include "stdlib/Support_Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Enough for the digits of any whole double (about 309) and then some.
constexpr int kAllDigits = 400;

bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

std::string FormatFixed(double x, int decimals, int max_significant)
{
    if (!std::isfinite(x)) return "ERROR";
    decimals = std::max(decimals, 0);
    max_significant = std::max(max_significant, 1);

    // The shortest digits that read back as |x|: d.ddde±x.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    if (ec != std::errc()) return "ERROR";
    const char* e_pos = std::find(buf, end, 'e');
    int exponent = 0;
    std::from_chars(e_pos + 1 + (e_pos[1] == '+'), end, exponent);

    // digits[i] stands at place 10^(exponent - i); a leading 0 takes the carry.
    std::string digits = "0";
    for (const char* p = buf; p < e_pos; ++p)
        if (IsDigit(*p)) digits += *p;
    exponent += 1;

    // Keep the digits down to the last decimal, and no more than the
    // significant ones (plus the carry digit).
    long long keep = std::min<long long>(1LL + exponent + decimals, 1LL + max_significant);
    if (keep <= 0) {
        digits.assign(1, '0');
        exponent = 0;
    } else if (keep < (long long)digits.size()) {
        bool up = digits[size_t(keep)] >= '5';
        digits.resize(size_t(keep));
        for (size_t i = digits.size(); up && i-- > 0;) {
            up = digits[i] == '9';
            digits[i] = up ? '0' : char(digits[i] + 1);
        }
    }

    auto digit_at = [&](int place) {
        long long i = (long long)exponent - place;
        return i >= 0 && i < (long long)digits.size() ? digits[size_t(i)] : '0';
    };
    std::string whole;
    for (int place = std::max(exponent, 0); place >= 0; --place) {
        char d = digit_at(place);
        if (!whole.empty() || d != '0') whole += d;
    }
    std::string fraction;
    for (int place = -1; place >= -decimals; --place) fraction += digit_at(place);

    bool zero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
    std::string text = (std::signbit(x) && !zero) ? "-" : "";
    text += whole.empty() ? "0" : whole;
    if (decimals > 0) text += "." + fraction;
    return text;
}

std::string RealToString(double x)
{
    if (std::isfinite(x) && x == std::trunc(x)) return FormatFixed(x, 0, kAllDigits);
    return FormatFixed(x, 2, 10);
}

std::optional<double> ParseReal(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    if (text.empty()) return 0.0;

    // Check the shape ourselves: from_chars alone would take "inf", "nan" and
    // hexadecimal forms, and rejects a leading "+".
    std::string number;
    size_t i = 0;
    if (text[i] == '+' || text[i] == '-') {
        if (text[i] == '-') number += '-';
        ++i;
    }
    // The place of the first non-zero digit (1 for 1..9, 0 for .1 to .9, ...),
    // to tell an overflow from an underflow without trusting the conversion.
    long long magnitude = 0;
    bool seen_nonzero = false;
    size_t mantissa_digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++mantissa_digits) {
        number += text[i];
        seen_nonzero = seen_nonzero || text[i] != '0';
        if (seen_nonzero) ++magnitude;
    }
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        for (; i < text.size() && IsDigit(text[i]); ++i, ++mantissa_digits) {
            number += text[i];
            if (!seen_nonzero && text[i] == '0') --magnitude;
            seen_nonzero = seen_nonzero || text[i] != '0';
        }
    }
    if (mantissa_digits == 0) return std::nullopt;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        number += text[i++];
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i] == '-', number += text[i++];
        size_t exponent_digits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++exponent_digits) {
            number += text[i];
            exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000LL);
        }
        if (exponent_digits == 0) return std::nullopt;
        if (negative) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;
    if (!seen_nonzero) return number[0] == '-' ? -0.0 : 0.0;

    double value = 0.0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold reads as 0; too large is no number we can give.
        if (magnitude + exponent <= 0) return number[0] == '-' ? -0.0 : 0.0;
        return std::nullopt;
    }
    if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}
