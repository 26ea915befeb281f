#include "script/Code_Operator.h"

#include <cstring>
#include <string>

#include "script/Code_Main.h"

namespace {

// Huge reals saturate instead of overflowing the conversion.
int64_t ToInt64(double r)
{
    double n = std::nearbyint(r);
    if (!(n > -9.2233720368547758e18)) return n != n ? 0 : INT64_MIN;
    if (n >= 9.2233720368547758e18) return INT64_MAX;
    return int64_t(n);
}

int CompareStrings(const RString& a, const RString& b)
{
    size_t n = std::min(a.size(), b.size());
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool Fail(const CCode& code, int32_t position, const char* message)
{
    ReportCodeError(code, position, message);
    return false;
}

bool Compare(int32_t op, double d)
{
    switch (op) {
        case OP_LT:
            return d < -COMPARE_EPSILON;
        case OP_LE:
            return d <= COMPARE_EPSILON;
        case OP_NE:
            return d < -COMPARE_EPSILON || d > COMPARE_EPSILON;
        case OP_GE:
            return d >= -COMPARE_EPSILON;
        case OP_GT:
            return d > COMPARE_EPSILON;
        default:
            return d > -COMPARE_EPSILON && d < COMPARE_EPSILON;  // ==, = and :=
    }
}

}  // namespace

bool UnaryOperation(int32_t op, const CCode& code, int32_t position, RValue& value)
{
    if (op != OP_NOT && op != OP_SUB && op != OP_ADD && op != OP_BITNOT)
        return Fail(code, position, "Internal error: unknown unary operator.");
    if (!value.IsReal()) return Fail(code, position, "Wrong type of arguments to unary operator.");
    switch (op) {
        case OP_NOT:
            value.real = IsTrue(value.real) ? 0.0 : 1.0;
            break;
        case OP_SUB:
            value.real = -value.real;
            break;
        case OP_BITNOT:
            value.real = double(~ToInt64(value.real));
            break;
        default:
            break;
    }
    return true;
}

bool BinaryOperation(int32_t op, const CCode& code, int32_t position, RValue& left, const RValue& right)
{
    const bool reals = left.IsReal() && right.IsReal();
    const double a = left.real, b = right.real;
    switch (op) {
        case OP_ADD:
            if (reals) {
                left.real = a + b;
                return true;
            }
            if (left.IsString() && right.IsString()) {
                if (right.str.empty()) return true;
                if (left.str.empty()) {
                    left.str = right.str;
                    return true;
                }
                std::string s;
                s.reserve(left.str.size() + right.str.size());
                s.append(left.str.view()).append(right.str.view());
                left.str = RString(s);
                return true;
            }
            return Fail(code, position, "Wrong type of arguments to +.");
        case OP_SUB:
            if (!reals) return Fail(code, position, "Wrong type of arguments to -.");
            left.real = a - b;
            return true;
        case OP_MUL:
            if (reals) {
                left.real = a * b;
                return true;
            }
            if (left.IsReal() && right.IsString()) {
                int32_t n = RoundToInt32(a);
                std::string s;
                if (n > 0) {
                    s.reserve(size_t(n) * right.str.size());
                    for (int32_t i = 0; i < n; ++i) s.append(right.str.view());
                }
                left.SetString(RString(s));
                return true;
            }
            return Fail(code, position, "Wrong type of arguments to *.");
        case OP_DIV:
            if (!reals) return Fail(code, position, "Wrong type of arguments to /.");
            if (b == 0.0) return Fail(code, position, "Division by 0.");
            left.real = a / b;
            return true;
        case OP_IDIV:
            if (!reals) return Fail(code, position, "Wrong type of arguments to div.");
            if (b == 0.0) return Fail(code, position, "Division by 0.");
            left.real = TruncToInt32(a / b);
            return true;
        case OP_MOD:
            if (!reals) return Fail(code, position, "Wrong type of arguments to mod.");
            if (b == 0.0) return Fail(code, position, "Modulo by 0.");
            left.real = a - double(TruncToInt32(a / b)) * b;
            return true;
        case OP_AND:
            if (!reals) return Fail(code, position, "Wrong type of arguments for &&.");
            left.real = IsTrue(a) && IsTrue(b) ? 1.0 : 0.0;
            return true;
        case OP_OR:
            if (!reals) return Fail(code, position, "Wrong type of arguments for ||.");
            left.real = IsTrue(a) || IsTrue(b) ? 1.0 : 0.0;
            return true;
        case OP_XOR:
            if (!reals) return Fail(code, position, "Wrong type of arguments for ^^.");
            left.real = IsTrue(a) != IsTrue(b) ? 1.0 : 0.0;
            return true;
        case OP_BITOR:
            if (!reals) return Fail(code, position, "Wrong type of arguments for |.");
            left.real = double(ToInt64(a) | ToInt64(b));
            return true;
        case OP_BITAND:
            if (!reals) return Fail(code, position, "Wrong type of arguments for &.");
            left.real = double(ToInt64(a) & ToInt64(b));
            return true;
        case OP_BITXOR:
            if (!reals) return Fail(code, position, "Wrong type of arguments for ^.");
            left.real = double(ToInt64(a) ^ ToInt64(b));
            return true;
        case OP_SHL:
        case OP_SHR: {
            if (!reals)
                return Fail(
                    code, position,
                    op == OP_SHL ? "Wrong type of arguments for <<." : "Wrong type of arguments for >>.");
            uint64_t v = uint64_t(ToInt64(a));
            int64_t n = ToInt64(b);
            // Counts outside 0..63 shift everything out.
            if (n < 0 || n > 63)
                v = 0;
            else
                v = op == OP_SHL ? v << n : v >> n;
            left.real = double(int64_t(v));
            return true;
        }
        case TK_ASSIGN:
        case OP_LT:
        case OP_LE:
        case OP_EQ:
        case OP_NE:
        case OP_GE:
        case OP_GT:
            if (reals) {
                left.real = Compare(op, a - b) ? 1.0 : 0.0;
                return true;
            }
            if (left.IsString() && right.IsString()) {
                left.SetReal(Compare(op, double(CompareStrings(left.str, right.str))) ? 1.0 : 0.0);
                return true;
            }
            return Fail(code, position, "Cannot compare arguments.");
        default:
            return Fail(code, position, "Internal error: unknown binary operator.");
    }
}
