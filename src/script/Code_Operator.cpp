/*
 * Carries out the checked unary and binary operators on script values, in place in `value` or
 * `left`. Each call first checks the operator id. Operations on two reals go through
 * RealOperation. Strings can be joined with +, repeated by a real count with *, and compared. Any
 * other case records a positioned error through ReportCodeError and returns false.
 */
#include "script/Code_Operator.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "script/Code_Main.h"

namespace {

// Compares byte by byte; when one string is a prefix of the other, the shorter sorts first. For
// example, "ab" against "abc" gives -1.
int CompareStrings(const RString& a, const RString& b)
{
    size_t n = std::min(a.size(), b.size());
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Lets a caller write `return Fail(...)` in one step.
bool Fail(const CCode& code, int32_t position, const char* message)
{
    ReportCodeError(code, position, message);
    return false;
}

// The message for two operands of the wrong kinds.
const char* WrongTypes(int32_t op)
{
    // Comparisons, and any operator not listed, share the default message.
    switch (op) {
        case OP_ADD:
            return "Wrong type of arguments to +.";
        case OP_SUB:
            return "Wrong type of arguments to -.";
        case OP_MUL:
            return "Wrong type of arguments to *.";
        case OP_DIV:
            return "Wrong type of arguments to /.";
        case OP_IDIV:
            return "Wrong type of arguments to div.";
        case OP_MOD:
            return "Wrong type of arguments to mod.";
        case OP_AND:
            return "Wrong type of arguments for &&.";
        case OP_OR:
            return "Wrong type of arguments for ||.";
        case OP_XOR:
            return "Wrong type of arguments for ^^.";
        case OP_BITOR:
            return "Wrong type of arguments for |.";
        case OP_BITAND:
            return "Wrong type of arguments for &.";
        case OP_BITXOR:
            return "Wrong type of arguments for ^.";
        case OP_SHL:
            return "Wrong type of arguments for <<.";
        case OP_SHR:
            return "Wrong type of arguments for >>.";
        default:
            return "Cannot compare arguments.";
    }
}

bool IsComparison(int32_t op)
{
    // A lone = inside an expression compares, just as RealOperation treats TK_ASSIGN like OP_EQ.
    return op == TK_ASSIGN || (op >= OP_LT && op <= OP_GT);
}

}  // namespace

bool UnaryOperation(int32_t op, const CCode& code, int32_t position, RValue& value)
{
    if (op != OP_NOT && op != OP_SUB && op != OP_ADD && op != OP_BITNOT)
        return Fail(code, position, "Internal error: unknown unary operator.");
    // Strings take no unary operator. OP_ADD passes the check and leaves a real unchanged, through
    // the default case.
    if (!value.IsReal()) return Fail(code, position, "Wrong type of arguments to unary operator.");
    switch (op) {
        case OP_NOT:
            value.real = IsTrue(value.real) ? 0.0 : 1.0;
            break;
        case OP_SUB:
            value.real = -value.real;
            break;
        case OP_BITNOT:
            // Rounds to a 64-bit integer before complementing, so ~5 gives -6.
            value.real = double(~RoundToInt64(value.real));
            break;
        default:
            break;
    }
    return true;
}

bool BinaryOperation(int32_t op, const CCode& code, int32_t position, RValue& left, const RValue& right)
{
    // Every operator that passes this check has a real case in RealOperation.
    if (op != OP_ADD && op != OP_SUB && op != OP_MUL && op != OP_DIV && op != OP_IDIV && op != OP_MOD &&
        !(op >= OP_AND && op <= OP_OR) && !(op >= OP_XOR && op <= OP_BITXOR) && op != OP_SHL &&
        op != OP_SHR && !IsComparison(op))
        return Fail(code, position, "Internal error: unknown binary operator.");
    if (left.IsReal() && right.IsReal()) {
        if (RealOperation(op, left.real, right.real, left.real)) return true;
        // Only a zero divisor has no real result.
        return Fail(code, position, op == OP_MOD ? "Modulo by 0." : "Division by 0.");
    }
    if (op == OP_ADD && left.IsString() && right.IsString()) {
        // An empty side shares the other side's text without allocating.
        if (right.str.empty()) return true;
        if (left.str.empty()) {
            left.str = right.str;
            return true;
        }
        // Checked before building, so the limit gives a status and no exception.
        if (left.str.size() + right.str.size() > g_GrowthLimits.string_length)
            return Fail(code, position, STRING_TOO_LONG);
        std::string s;
        s.reserve(left.str.size() + right.str.size());
        s.append(left.str.view()).append(right.str.view());
        left.str = RString(s);
        return true;
    }
    if (op == OP_MUL && left.IsReal() && right.IsString()) {
        // The count is rounded. A count <= 0, or an empty piece, yields the empty string.
        const int32_t n = RoundToInt32(left.real);
        const size_t piece = right.str.size();
        std::string s;
        if (n > 0 && piece > 0) {
            // Written as a division so that n * piece cannot overflow.
            if (size_t(n) > g_GrowthLimits.string_length / piece)
                return Fail(code, position, STRING_TOO_LONG);
            // The text so far is copied after itself: log n copies, not n.
            s.resize(size_t(n) * piece);
            std::memcpy(s.data(), right.str.data(), piece);
            // For 3 * "ab": "ab" becomes "abab" (k=2), then "ababab" (k=2 again, capped by the
            // room left).
            for (size_t done = piece; done < s.size();) {
                const size_t k = std::min(done, s.size() - done);
                std::memcpy(s.data() + done, s.data(), k);
                done += k;
            }
        }
        left.SetString(RString(s));
        return true;
    }
    if (IsComparison(op) && left.IsString() && right.IsString()) {
        // The sign of the comparison is compared against zero with the real comparisons. "a" < "b"
        // gives a negative d, which yields 1.
        double d = double(CompareStrings(left.str, right.str));
        RealOperation(op, d, 0.0, d);
        left.SetReal(d);
        return true;
    }
    // Mixed kinds end here: "a" - "b" or 1 < "x" both fail.
    return Fail(code, position, WrongTypes(op));
}
