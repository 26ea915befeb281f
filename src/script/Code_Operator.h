#pragma once

#include <cstdint>

#include "common/Support_Numeric.h"
#include "script/Code_Main.h"
#include "script/Code_Value.h"

class CCode;

// The operators of the language, shared by the interpreter, compound
// assignments and constant folding. The result replaces `value` / `left`; on
// failure the message is reported at `position` of `code` and false returned.
bool UnaryOperation(int32_t op, const CCode& code, int32_t position, RValue& value);
bool BinaryOperation(int32_t op, const CCode& code, int32_t position, RValue& left, const RValue& right);

// The real cases of the binary operators that cannot fail, shared by the
// operator routine and the interpreter's all-reals path: false for the
// operators without a real case here and for a zero divisor, which the full
// routine reports.
inline bool RealOperation(int32_t op, double a, double b, double& r)
{
    switch (op) {
        case OP_ADD:
            r = a + b;
            return true;
        case OP_SUB:
            r = a - b;
            return true;
        case OP_MUL:
            r = a * b;
            return true;
        case OP_DIV:
            if (b == 0.0) return false;
            r = a / b;
            return true;
        case OP_MOD:
            if (b == 0.0) return false;
            r = RealMod(a, b);
            return true;
        case OP_IDIV:
            if (b == 0.0) return false;
            r = TruncToInt32(a / b);
            return true;
        case OP_LT:
            r = RealLess(a - b);
            return true;
        case OP_LE:
            r = RealLessOrEqual(a - b);
            return true;
        case OP_GT:
            r = RealGreater(a - b);
            return true;
        case OP_GE:
            r = RealGreaterOrEqual(a - b);
            return true;
        case TK_ASSIGN:
        case OP_EQ:
            r = RealEqual(a - b);
            return true;
        case OP_NE:
            r = !RealEqual(a - b);
            return true;
        case OP_AND:
            r = IsTrue(a) && IsTrue(b);
            return true;
        case OP_OR:
            r = IsTrue(a) || IsTrue(b);
            return true;
        case OP_XOR:
            r = IsTrue(a) != IsTrue(b);
            return true;
        case OP_BITOR:
            r = double(RoundToInt64(a) | RoundToInt64(b));
            return true;
        case OP_BITAND:
            r = double(RoundToInt64(a) & RoundToInt64(b));
            return true;
        case OP_BITXOR:
            r = double(RoundToInt64(a) ^ RoundToInt64(b));
            return true;
        case OP_SHL:
        case OP_SHR: {
            uint64_t v = uint64_t(RoundToInt64(a));
            const int64_t n = RoundToInt64(b);
            // Counts outside 0..63 shift everything out.
            if (n < 0 || n > 63)
                v = 0;
            else
                v = op == OP_SHL ? v << n : v >> n;
            r = double(int64_t(v));
            return true;
        }
        default:
            return false;
    }
}
