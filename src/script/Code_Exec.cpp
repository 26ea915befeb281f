#include "script/Code_Exec.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "common/Game_Settings.h"
#include "script/Code_Error.h"
#include "script/Code_Instance.h"
#include "script/Code_Operator.h"
#include "script/Function_Registry.h"
#include "script/Script_Main.h"
#include "script/Variable_BuiltIn.h"
#include "script/Variable_Main.h"

// One execution of a piece of code as the handlers see it; a `with` body
// runs in the same one with self and other swapped.
struct RContext {
    CInstance* self;
    CInstance* other;
    RVariable* locals;                            // one per slot of the code; id 0 until first written
    std::unique_ptr<CVariableList> extra_locals;  // `local.name` without a `var`
    CCode* code;
    RValue* result;
};

namespace {

enum : int32_t { ST_NORMAL = 0, ST_ERROR = -1, ST_EXIT = -2, ST_BREAK = -3, ST_CONTINUE = -4 };

// Node classes the hot paths test for (RToken::exec).
enum : uint16_t { X_OTHER, X_CONSTANT, X_LOCAL, X_UNQUALIFIED, X_ARGUMENT };

int32_t g_Depth = 0;
uintptr_t g_StackTop = 0;
// Stack the nested executions may use before they are refused.
constexpr ptrdiff_t kStackBudget = 5 * 1024 * 1024;

// ---- Evaluation -------------------------------------------------------------------

using TEval = TEvalHandler;
using TExec = TExecHandler;

// Every node carries the handler chosen for it by PrepareForExecution.
inline const RValue* Eval(const RToken& n, RContext& c, RValue& tmp)
{
    return n.eval(n, c, tmp);
}
inline int32_t Exec(const RToken& n, RContext& c)
{
    return n.run(n, c);
}
// The all-reals shortcut of a pure expression (below).
inline bool Num(const RToken& n, RContext& c, double& out);

inline bool Fail(RContext& c, int32_t position, std::string_view message)
{
    ReportCodeError(*c.code, position, message);
    return false;
}

// A missing variable: zero when the game allows it, else the error.
const RValue* Missing(const RToken& n, RContext& c, int32_t flat, RValue& tmp)
{
    if (g_Settings.uninitialised_as_zero) {
        tmp = RValue();
        return &tmp;
    }
    std::string message = "Unknown variable " + VariableName(n.id);
    if (flat != 0) message += " or array index out of bounds";
    Fail(c, n.position, message);
    return nullptr;
}

// Selector and flat index of a variable node.
bool Address(const RToken& n, RContext& c, int32_t& selector, int32_t& flat)
{
    if (n.kind == ENodeKind::FixedVariable) {
        selector = n.selector;
        flat = 0;
        return true;
    }
    RValue tmp;
    const RValue* s = Eval(n.children[0], c, tmp);
    if (!s) return false;
    if (!s->IsReal()) return Fail(c, n.children[0].position, "Wrong type of variable index");
    selector = RoundToInt32(s->real);
    flat = 0;
    for (size_t k = 1; k < n.children.size(); ++k) {
        const RToken& ix = n.children[k];
        const RValue* v = Eval(ix, c, tmp);
        if (!v) return false;
        if (!v->IsReal()) return Fail(c, ix.position, "Wrong type of array index");
        int32_t i = RoundToInt32(v->real);
        if (i < 0) return Fail(c, ix.position, "Negative array index");
        if (i >= ARRAY_ROW_LENGTH) return Fail(c, ix.position, "Array index >= 32000");
        flat = flat * ARRAY_ROW_LENGTH + i;
    }
    return true;
}

RVariable* LocalSlot(const RToken& n, RContext& c)
{
    if (n.slot >= 0) return &c.locals[n.slot];
    const std::vector<int32_t>& ids = c.code->LocalIds();
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == n.id) return &c.locals[i];
    return nullptr;
}

const RValue* FindIn(const CVariableList& list, int32_t id, int32_t flat)
{
    const RVariable* v = list.Find(id);
    return v ? v->Element(flat) : nullptr;
}

// Reads a variable at a resolved selector and flat index.
const RValue* ReadVariable(const RToken& n, RContext& c, int32_t selector, int32_t flat, RValue& tmp)
{
    const int32_t id = n.id;
    const RValue* found = nullptr;
    switch (selector) {
        case SELECT_LOCAL: {
            RVariable* v = LocalSlot(n, c);
            if (v)
                found = v->id ? v->Element(flat) : nullptr;
            else if (c.extra_locals)
                found = FindIn(*c.extra_locals, id, flat);
            break;
        }
        case SELECT_UNQUALIFIED:
            if (IsDeclaredGlobal(id)) {
                found = FindIn(GlobalVariables(), id, flat);
                break;
            }
            [[fallthrough]];
        case SELECT_SELF:
        case SELECT_OTHER: {
            CInstance* inst = selector == SELECT_OTHER ? c.other : c.self;
            if (id >= BUILTIN_VARIABLE_LIMIT) {
                found = FindIn(inst->variables, id, flat);
            } else if (InstanceGet(inst, id, flat, tmp)) {
                return &tmp;
            }
            break;
        }
        case SELECT_GLOBAL:
            found = FindIn(GlobalVariables(), id, flat);
            break;
        case SELECT_NOONE:
            break;
        default:
            if (SelectorGet(selector, id, flat, tmp)) return &tmp;
            if (g_Settings.uninitialised_as_zero) return Missing(n, c, flat, tmp);
            break;
    }
    return found ? found : Missing(n, c, flat, tmp);
}

// Writes a variable; false for the failures that make "Cannot assign to the variable".
bool WriteVariable(const RToken& n, RContext& c, int32_t selector, int32_t flat, const RValue& value)
{
    const int32_t id = n.id;
    switch (selector) {
        case SELECT_LOCAL: {
            RVariable* v = LocalSlot(n, c);
            if (v) {
                v->id = id;
                v->ElementForWrite(flat) = value;
            } else {
                if (!c.extra_locals) c.extra_locals = std::make_unique<CVariableList>();
                c.extra_locals->SetValue(id, flat, value);
            }
            return true;
        }
        case SELECT_UNQUALIFIED:
            if (IsDeclaredGlobal(id)) {
                GlobalSet(id, flat, value);
                return true;
            }
            return InstanceSet(c.self, id, flat, value);
        case SELECT_GLOBAL:
            GlobalSet(id, flat, value);
            return true;
        case SELECT_NOONE:
            return false;
        case SELECT_OTHER:
            return InstanceSet(c.other, id, flat, value);
        case SELECT_SELF:
            return InstanceSet(c.self, id, flat, value);
        default:
            return SelectorSet(selector, id, flat, value);
    }
}

// 16 argument slots, real 0 to start with. A fresh value is all zero bits,
// so the slots are cleared in one go; a slot holding a string is released.
class CArgumentSlots {
  public:
    CArgumentSlots()
    {
        // Plain 16-byte stores: the string instruction a memset of this size
        // becomes was the largest single cost of a script call.
        using TZero = uint64_t __attribute__((vector_size(16), may_alias));
        TZero* p = reinterpret_cast<TZero*>(m_slots);
#pragma GCC unroll 24
        for (size_t i = 0; i < sizeof(m_slots) / sizeof(TZero); ++i) p[i] = TZero{};
    }
    ~CArgumentSlots()
    {
        // Mostly no slot holds a string: one pass over the text pointers tells.
        uint64_t any = 0;
#pragma GCC unroll 16
        for (int i = 0; i < MAX_ARGUMENTS; ++i) {
            uint64_t p;
            std::memcpy(&p, m_slots + i * sizeof(RValue) + offsetof(RValue, str), sizeof(p));
            any |= p;
        }
        if (!any) return;
        RValue* v = reinterpret_cast<RValue*>(m_slots);
        for (int i = 0; i < MAX_ARGUMENTS; ++i) v[i].~RValue();
    }
    RValue* get()
    {
        return reinterpret_cast<RValue*>(m_slots);
    }

  private:
    alignas(16) unsigned char m_slots[MAX_ARGUMENTS * sizeof(RValue)];
};
static_assert(sizeof(RValue) == 24 && sizeof(RString) == sizeof(uint64_t),
              "argument slots assume the value layout");

// The call's arguments, left to right, straight into their slots; false when
// one of them failed.
[[gnu::always_inline]] inline bool EvalArguments(const RToken& n, RContext& c, RValue* args)
{
    const int argc = int(n.children.size());
    for (int i = 0; i < argc; ++i) {
        const RToken& a = n.children[size_t(i)];
        if (a.pure && Num(a, c, args[i].real)) continue;
        const RValue* v = Eval(a, c, args[i]);
        if (!v) return false;
        if (v != &args[i]) args[i] = *v;
    }
    return true;
}

const RValue* CallFunction(const RToken& n, RContext& c, RValue& tmp)
{
    CArgumentSlots slots;
    RValue* args = slots.get();
    if (!EvalArguments(n, c, args)) return nullptr;
    const int argc = int(n.children.size());
    tmp = RValue();
    if (n.id < SCRIPT_ID_BASE) {
        BuiltinEntry(n.id).handler(c.self, c.other, argc, tmp, args);
        return &tmp;
    }
    if (n.id < EXTENSION_ID_BASE) {
        if (!CallScriptWithSlots(n.id - SCRIPT_ID_BASE, c.self, c.other, args, tmp)) return nullptr;
        return &tmp;
    }
    const RExtensionHooks* h = ExtensionHooks();
    if (!h || !h->call(n.id - EXTENSION_ID_BASE, c.self, c.other, argc, args, tmp)) return nullptr;
    return &tmp;
}

// Constants and declared locals are read without a call.
inline const RValue* Operand(const RToken& k, RContext& c, RValue& tmp)
{
    if (k.exec == X_CONSTANT) return &k.value;
    if (k.exec == X_LOCAL) {
        const RVariable& v = c.locals[k.slot];
        if (v.id) return &v.value;
    }
    return Eval(k, c, tmp);
}

const RValue* EvalConstant(const RToken& n, RContext&, RValue&)
{
    return &n.value;
}

const RValue* EvalLocal(const RToken& n, RContext& c, RValue& tmp)
{
    const RVariable& v = c.locals[n.slot];
    if (v.id) return &v.value;
    return Missing(n, c, 0, tmp);
}

const RValue* EvalUnqualified(const RToken& n, RContext& c, RValue& tmp)
{
    const RVariable* v = IsDeclaredGlobal(n.id) ? GlobalVariables().Find(n.id) : c.self->variables.Find(n.id);
    if (v) return &v->value;
    return Missing(n, c, 0, tmp);
}

const RValue* EvalArgument(const RToken& n, RContext&, RValue&)
{
    return &g_Arguments[n.slot];
}

const RValue* EvalSelfBuiltin(const RToken& n, RContext& c, RValue& tmp)
{
    const RBuiltinVariable& b = BuiltinVariable(n.id);
    if (b.getter && b.getter(c.self, 0, tmp)) return &tmp;
    return Missing(n, c, 0, tmp);
}

const RValue* EvalVariable(const RToken& n, RContext& c, RValue& tmp)
{
    int32_t selector, flat;
    if (!Address(n, c, selector, flat)) return nullptr;
    return ReadVariable(n, c, selector, flat, tmp);
}

const RValue* EvalUnary(const RToken& n, RContext& c, RValue& tmp)
{
    const RValue* v = Eval(n.children[0], c, tmp);
    if (!v) return nullptr;
    if (v->kind == VALUE_REAL) {
        switch (n.id) {
            case OP_SUB:
                tmp.kind = VALUE_REAL;
                tmp.real = -v->real;
                return &tmp;
            case OP_NOT:
                tmp.kind = VALUE_REAL;
                tmp.real = IsTrue(v->real) ? 0.0 : 1.0;
                return &tmp;
            default:
                break;
        }
    }
    if (v != &tmp) tmp = *v;
    if (!UnaryOperation(n.id, *c.code, n.children[0].position, tmp)) return nullptr;
    return &tmp;
}

// Strings, type errors and the rarer operators.
template <int32_t OP>
const RValue* EvalBinaryValues(const RToken& n, RContext& c, RValue& tmp);
[[gnu::noinline]] const RValue* BinarySlow(const RToken& n, RContext& c, RValue& tmp, const RValue& l,
                                           const RValue& r)
{
    if (&l != &tmp) tmp = l;
    if (!BinaryOperation(n.id, *c.code, n.children[1].position, tmp, r)) return nullptr;
    return &tmp;
}

template <int32_t OP>
bool NumBinary(const RToken& n, RContext& c, double& out);

template <int32_t OP>
const RValue* EvalBinary(const RToken& n, RContext& c, RValue& tmp)
{
    double x;
    if (n.pure && NumBinary<OP>(n, c, x)) {
        tmp.kind = VALUE_REAL;
        tmp.real = x;
        return &tmp;
    }
    return EvalBinaryValues<OP>(n, c, tmp);
}

template <int32_t OP>
[[gnu::noinline]] const RValue* EvalBinaryValues(const RToken& n, RContext& c, RValue& tmp)
{
    RValue lt, rt;
    const RValue* l = Operand(n.children[0], c, lt);
    if (!l) return nullptr;
    const RToken& right = n.children[1];
    // The right operand may run code that changes or moves what `l` points at.
    if (!right.pure && l != &lt) {
        lt = *l;
        l = &lt;
    }
    const RValue* r = Operand(right, c, rt);
    if (!r) return nullptr;
    double x;
    if (l->kind == VALUE_REAL && r->kind == VALUE_REAL && RealOperation(OP, l->real, r->real, x)) {
        tmp.kind = VALUE_REAL;
        tmp.real = x;
        return &tmp;
    }
    return BinarySlow(n, c, tmp, *l, *r);
}

const RValue* EvalBinaryGeneral(const RToken& n, RContext& c, RValue& tmp)
{
    RValue lt, rt;
    const RValue* l = Eval(n.children[0], c, lt);
    if (!l) return nullptr;
    const RToken& right = n.children[1];
    if (!right.pure && l != &lt) {
        lt = *l;
        l = &lt;
    }
    const RValue* r = Eval(right, c, rt);
    if (!r) return nullptr;
    return BinarySlow(n, c, tmp, *l, *r);
}

// The binary operators with a form specialised at compile time: pick(tag)
// receives std::integral_constant<int32_t, OP>; any other operator gets `other`.
template <typename T, typename Pick>
T ForSpecialisedOperator(int32_t op, T other, Pick pick)
{
    using std::integral_constant;
    switch (op) {
        case OP_ADD:
            return pick(integral_constant<int32_t, OP_ADD>{});
        case OP_SUB:
            return pick(integral_constant<int32_t, OP_SUB>{});
        case OP_MUL:
            return pick(integral_constant<int32_t, OP_MUL>{});
        case OP_DIV:
            return pick(integral_constant<int32_t, OP_DIV>{});
        case OP_MOD:
            return pick(integral_constant<int32_t, OP_MOD>{});
        case OP_IDIV:
            return pick(integral_constant<int32_t, OP_IDIV>{});
        case OP_LT:
            return pick(integral_constant<int32_t, OP_LT>{});
        case OP_LE:
            return pick(integral_constant<int32_t, OP_LE>{});
        case OP_GT:
            return pick(integral_constant<int32_t, OP_GT>{});
        case OP_GE:
            return pick(integral_constant<int32_t, OP_GE>{});
        case TK_ASSIGN:
        case OP_EQ:
            return pick(integral_constant<int32_t, OP_EQ>{});
        case OP_NE:
            return pick(integral_constant<int32_t, OP_NE>{});
        case OP_AND:
            return pick(integral_constant<int32_t, OP_AND>{});
        case OP_OR:
            return pick(integral_constant<int32_t, OP_OR>{});
        default:
            return other;
    }
}

TEval BinaryHandler(int32_t op)
{
    return ForSpecialisedOperator<TEval>(op, EvalBinaryGeneral,
                                         [](auto tag) -> TEval { return EvalBinary<decltype(tag)::value>; });
}

const RValue* EvalNotExpression(const RToken& n, RContext& c, RValue&)
{
    Fail(c, n.position, "(Sub-)expression expected.");
    return nullptr;
}

// ---- The all-reals shortcut ---------------------------------------------------------
//
// A pure expression (no calls) whose operands all turn out to be reals is
// computed on doubles without building values. Any other case (a string, a
// missing variable, a division by zero) answers false, and the caller then
// evaluates the expression the ordinary way, which reports what went wrong;
// being pure, evaluating it twice changes nothing.

using TNum = TRealHandler;

[[gnu::always_inline]] inline bool Num(const RToken& n, RContext& c, double& out)
{
    if (n.exec == X_CONSTANT) {
        out = n.value.real;
        return n.value.kind == VALUE_REAL;
    }
    if (n.exec == X_LOCAL) {
        const RVariable& v = c.locals[n.slot];
        out = v.value.real;
        return v.id && v.value.kind == VALUE_REAL;
    }
    if (n.exec == X_ARGUMENT) {
        out = g_Arguments[n.slot].real;
        return g_Arguments[n.slot].kind == VALUE_REAL;
    }
    return n.num(n, c, out);
}

bool NumNever(const RToken&, RContext&, double&)
{
    return false;
}

bool NumUnqualified(const RToken& n, RContext& c, double& out)
{
    const RVariable* v = IsDeclaredGlobal(n.id) ? GlobalVariables().Find(n.id) : c.self->variables.Find(n.id);
    if (!v || v->value.kind != VALUE_REAL) return false;
    out = v->value.real;
    return true;
}

bool NumArgument(const RToken& n, RContext&, double& out)
{
    out = g_Arguments[n.slot].real;
    return g_Arguments[n.slot].kind == VALUE_REAL;
}

template <int32_t OP>
bool NumUnary(const RToken& n, RContext& c, double& out)
{
    double a;
    if (!Num(n.children[0], c, a)) return false;
    out = OP == OP_SUB ? -a : OP == OP_ADD ? a : (IsTrue(a) ? 0.0 : 1.0);
    return true;
}

template <int32_t OP>
bool NumBinary(const RToken& n, RContext& c, double& out)
{
    double a, b;
    return Num(n.children[0], c, a) && Num(n.children[1], c, b) && RealOperation(OP, a, b, out);
}

TNum NumBinaryHandler(int32_t op)
{
    return ForSpecialisedOperator<TNum>(op, NumNever,
                                        [](auto tag) -> TNum { return NumBinary<decltype(tag)::value>; });
}

// ---- Array elements of locals and unqualified variables ------------------------------

// An index as a whole number: most indices already are one, and the general
// rounding (a library call) is left for the rest.
inline int32_t RoundIndex(double d)
{
    if (d >= 0.0 && d < double(ARRAY_ROW_LENGTH)) {
        const int32_t i = int32_t(d);
        if (double(i) == d) return i;
    }
    return RoundToInt32(d);
}

// One pure index that is a real in range.
inline bool FastIndexPart(const RToken& ix, RContext& c, int32_t& i)
{
    double d;
    if (!ix.pure || !Num(ix, c, d)) return false;
    i = RoundIndex(d);
    return i >= 0 && i < ARRAY_ROW_LENGTH;
}

// The flat index when every index is a real in range; false sends the caller
// to the ordinary path, which evaluates again (the indices are pure) and
// reports what is wrong. Indexed nodes have one or two index children after
// the selector.
inline bool FastIndex(const RToken& n, RContext& c, int32_t& flat)
{
    const RToken* ix = n.children.data() + 1;
    if (!FastIndexPart(ix[0], c, flat)) return false;
    if (!n.two_indices) return true;
    int32_t j;
    if (!FastIndexPart(ix[1], c, j)) return false;
    flat = flat * ARRAY_ROW_LENGTH + j;
    return true;
}

// The variable an indexed node with a local or unqualified selector names, or nullptr.
inline RVariable* IndexedVariable(const RToken& n, RContext& c)
{
    if (n.selector == SELECT_LOCAL) {
        RVariable* v = &c.locals[n.slot];
        return v->id ? v : nullptr;
    }
    return IsDeclaredGlobal(n.id) ? GlobalVariables().Find(n.id) : c.self->variables.Find(n.id);
}

// The element at `col` of a row, or nullptr past its end; compared as
// pointers, which spares the division a vector's size takes.
template <typename T>
inline T* RowElement(std::vector<T>& row, size_t col)
{
    T* first = row.data();
    const size_t bytes =
        size_t(reinterpret_cast<char*>(std::to_address(row.end())) - reinterpret_cast<char*>(first));
    return col * sizeof(T) < bytes ? first + col : nullptr;
}

// RVariable::Element without the call: array reads sit in the innermost loops.
// One-dimensional indices (below one row's length) live in row 0.
inline const RValue* ReadableElement(RVariable* var, int32_t flat)
{
    if (!var) return nullptr;
    if (flat == 0) return &var->value;
    size_t row = 0, col = size_t(flat);
    if (flat >= ARRAY_ROW_LENGTH)
        row = size_t(flat) / ARRAY_ROW_LENGTH, col = size_t(flat) % ARRAY_ROW_LENGTH;
    std::vector<RValue>* r = RowElement(var->rows, row);
    return r ? RowElement(*r, col) : nullptr;
}

const RValue* EvalIndexed(const RToken& n, RContext& c, RValue& tmp)
{
    int32_t flat;
    if (!FastIndex(n, c, flat)) return EvalVariable(n, c, tmp);
    const RValue* e = ReadableElement(IndexedVariable(n, c), flat);
    return e ? e : Missing(n, c, flat, tmp);
}

bool NumIndexed(const RToken& n, RContext& c, double& out)
{
    int32_t flat;
    if (!FastIndex(n, c, flat)) return false;
    const RValue* e = ReadableElement(IndexedVariable(n, c), flat);
    if (!e || e->kind != VALUE_REAL) return false;
    out = e->real;
    return true;
}

// ---- Statements -------------------------------------------------------------------

int32_t CompoundOperator(int32_t assign)
{
    switch (assign) {
        case TK_ADD_ASSIGN:
            return OP_ADD;
        case TK_SUB_ASSIGN:
            return OP_SUB;
        case TK_MUL_ASSIGN:
            return OP_MUL;
        case TK_DIV_ASSIGN:
            return OP_DIV;
        case TK_OR_ASSIGN:
            return OP_BITOR;
        case TK_AND_ASSIGN:
            return OP_BITAND;
        case TK_XOR_ASSIGN:
            return OP_BITXOR;
        default:
            return 0;
    }
}

// Stores `value` (combined with the current value for a compound operator)
// into the target at a resolved selector and flat index.
int32_t AssignValue(const RToken& n, RContext& c, int32_t selector, int32_t flat, RValue value)
{
    const RToken& target = n.children[0];
    if (n.id != TK_ASSIGN) {
        RValue current;
        const RValue* cur = ReadVariable(target, c, selector, flat, current);
        if (!cur) return ST_ERROR;
        if (cur != &current) current = *cur;
        const int32_t op = CompoundOperator(n.id);
        double x;
        if (current.kind == VALUE_REAL && value.kind == VALUE_REAL &&
            RealOperation(op, current.real, value.real, x)) {
            current.real = x;
        } else if (!BinaryOperation(op, *c.code, n.position, current, value)) {
            return ST_ERROR;
        }
        value = std::move(current);
    }
    if (!WriteVariable(target, c, selector, flat, value)) {
        Fail(c, n.position, "Cannot assign to the variable");
        return ST_ERROR;
    }
    return ST_NORMAL;
}

int32_t Assign(const RToken& n, RContext& c)
{
    int32_t selector, flat;
    if (!Address(n.children[0], c, selector, flat)) return ST_ERROR;
    RValue value;
    const RValue* v = Eval(n.children[1], c, value);
    if (!v) return ST_ERROR;
    // Writing may grow the list or the array that `v` points into: copy first.
    if (v != &value) value = *v;
    return AssignValue(n, c, selector, flat, std::move(value));
}

// Everything but reals into an existing variable: kept out of the fast path's frame.
template <int32_t OP>
[[gnu::noinline]] int32_t AssignSimpleSlow(const RToken& n, RContext& c)
{
    const RToken& e = n.children[1];
    RValue tmp;
    const RValue* v = Eval(e, c, tmp);
    if (!v) return ST_ERROR;
    if constexpr (OP != 0) {
        // Looked up after the expression ran, which may have moved it.
        const RToken& t = n.children[0];
        RVariable* var = t.exec == X_LOCAL        ? &c.locals[t.slot]
                         : IsDeclaredGlobal(t.id) ? GlobalVariables().Find(t.id)
                                                  : c.self->variables.Find(t.id);
        if (var && (t.exec != X_LOCAL || var->id)) {
            // A real combined with a real (a call's result, say) is updated in place.
            double x;
            if (var->value.kind == VALUE_REAL && v->kind == VALUE_REAL &&
                RealOperation(OP, var->value.real, v->real, x)) {
                var->value.real = x;
                return ST_NORMAL;
            }
            // Text appended to an existing string variable grows it in place.
            if (OP == OP_ADD && var->value.IsString() && v->IsString()) {
                var->value.str.Append(v->str.view());
                return ST_NORMAL;
            }
        }
    }
    // `var` may have moved while the expression ran: the write looks it up again.
    if (v != &tmp) tmp = *v;
    return AssignValue(n, c, n.children[0].selector, 0, std::move(tmp));
}

// A target without prefix or index that already exists: updated in place.
template <int32_t OP>
int32_t AssignSimple(const RToken& n, RContext& c)
{
    const RToken& t = n.children[0];
    const RToken& e = n.children[1];
    RVariable* var;
    if (t.exec == X_LOCAL) {
        var = &c.locals[t.slot];
        if (!var->id) var = nullptr;
    } else {
        var = IsDeclaredGlobal(t.id) ? GlobalVariables().Find(t.id) : c.self->variables.Find(t.id);
    }
    double x;
    if (var && e.pure && Num(e, c, x)) {
        if constexpr (OP == 0) {
            var->value.kind = VALUE_REAL;
            var->value.real = x;
            return ST_NORMAL;
        } else if (var->value.kind == VALUE_REAL && RealOperation(OP, var->value.real, x, x)) {
            var->value.real = x;
            return ST_NORMAL;
        }
    }
    return AssignSimpleSlow<OP>(n, c);
}

// The handler for an assignment operator: pick(tag) receives
// std::integral_constant<int32_t, OP> with the operator it combines with (0 for "=").
template <typename Pick>
TExec ForAssignOperator(int32_t assign, Pick pick)
{
    using std::integral_constant;
    switch (assign) {
        case TK_ADD_ASSIGN:
            return pick(integral_constant<int32_t, OP_ADD>{});
        case TK_SUB_ASSIGN:
            return pick(integral_constant<int32_t, OP_SUB>{});
        case TK_MUL_ASSIGN:
            return pick(integral_constant<int32_t, OP_MUL>{});
        case TK_DIV_ASSIGN:
            return pick(integral_constant<int32_t, OP_DIV>{});
        case TK_OR_ASSIGN:
            return pick(integral_constant<int32_t, OP_BITOR>{});
        case TK_AND_ASSIGN:
            return pick(integral_constant<int32_t, OP_BITAND>{});
        case TK_XOR_ASSIGN:
            return pick(integral_constant<int32_t, OP_BITXOR>{});
        default:
            return pick(integral_constant<int32_t, 0>{});
    }
}

TExec AssignSimpleHandler(int32_t assign)
{
    return ForAssignOperator(assign, [](auto tag) -> TExec { return AssignSimple<decltype(tag)::value>; });
}

int32_t Assign(const RToken& n, RContext& c);

// A real into a writable built-in variable of self (`x += hspeed`): the value
// goes straight through the variable's getter and setter. Anything else (a
// string, a missing getter) takes the ordinary path; the value is pure, so
// evaluating it again there changes nothing.
template <int32_t OP>
int32_t AssignSelfBuiltin(const RToken& n, RContext& c)
{
    const RToken& t = n.children[0];
    const RToken& e = n.children[1];
    const RBuiltinVariable& b = BuiltinVariable(t.id);
    double x;
    if (!b.writable || !b.setter || !e.pure || !Num(e, c, x)) return Assign(n, c);
    RValue value;
    if constexpr (OP != 0) {
        if (!b.getter || !b.getter(c.self, 0, value) || value.kind != VALUE_REAL ||
            !RealOperation(OP, value.real, x, x))
            return Assign(n, c);
    }
    value.SetReal(x);
    if (b.setter(c.self, 0, value)) return ST_NORMAL;
    Fail(c, n.position, "Cannot assign to the variable");
    return ST_ERROR;
}

TExec AssignSelfBuiltinHandler(int32_t assign)
{
    return ForAssignOperator(assign,
                             [](auto tag) -> TExec { return AssignSelfBuiltin<decltype(tag)::value>; });
}

// The variable an indexed "=" writes to, created when missing.
inline RVariable& IndexedTarget(const RToken& t, RContext& c)
{
    if (t.selector == SELECT_LOCAL) {
        RVariable& var = c.locals[t.slot];
        var.id = t.id;
        return var;
    }
    return (IsDeclaredGlobal(t.id) ? GlobalVariables() : c.self->variables).FindOrAdd(t.id);
}

// An element that already exists is reached without the out-of-line growing path.
inline RValue& WritableElement(RVariable& var, int32_t flat)
{
    if (flat > 0) {
        size_t row = 0, col = size_t(flat);
        if (flat >= ARRAY_ROW_LENGTH)
            row = size_t(flat) / ARRAY_ROW_LENGTH, col = size_t(flat) % ARRAY_ROW_LENGTH;
        if (std::vector<RValue>* r = RowElement(var.rows, row))
            if (RValue* e = RowElement(*r, col)) return *e;
    }
    return var.ElementForWrite(flat);
}

// "=" to an element of a local or unqualified array.
int32_t AssignIndexed(const RToken& n, RContext& c)
{
    const RToken& t = n.children[0];
    int32_t flat;
    if (!FastIndex(t, c, flat)) return Assign(n, c);
    const RToken& e = n.children[1];
    double x;
    // A pure value that is a real needs no value built; evaluating it again
    // below when it is not changes nothing.
    if (n.id == TK_ASSIGN && e.pure && Num(e, c, x)) {
        RValue& slot = WritableElement(IndexedTarget(t, c), flat);
        slot.kind = VALUE_REAL;
        slot.real = x;
        if (!slot.str.empty()) slot.str = RString();
        return ST_NORMAL;
    }
    RValue value;
    const RValue* v = Eval(e, c, value);
    if (!v) return ST_ERROR;
    if (v != &value) value = *v;
    if (n.id != TK_ASSIGN) return AssignValue(n, c, t.selector, flat, std::move(value));
    WritableElement(IndexedTarget(t, c), flat) = std::move(value);
    return ST_NORMAL;
}

// Anything but a pure all-reals condition: kept out of the loops' own frames.
[[gnu::noinline]] bool ConditionSlow(const RToken& e, RContext& c, const char* message, int32_t position,
                                     bool& truth)
{
    RValue tmp;
    const RValue* v = Eval(e, c, tmp);
    if (!v) return false;
    if (!v->IsReal()) return Fail(c, position, message);
    truth = IsTrue(v->real);
    return true;
}

inline bool Condition(const RToken& e, RContext& c, const char* message, int32_t position, bool& truth)
{
    double x;
    if (e.pure && Num(e, c, x)) {
        truth = IsTrue(x);
        return true;
    }
    return ConditionSlow(e, c, message, position, truth);
}

bool LabelMatches(const RValue& a, const RValue& b)
{
    if (a.kind != b.kind) return false;
    return a.IsReal() ? a.real == b.real : a.str == b.str;
}

int32_t Switch(const RToken& n, RContext& c)
{
    RValue value;
    const RValue* v = Eval(n.children[0], c, value);
    if (!v) return ST_ERROR;
    if (v != &value) value = *v;
    size_t i = 1;
    for (; i < n.children.size(); ++i) {
        const RToken& s = n.children[i];
        if (s.kind == ENodeKind::Default) break;
        if (s.kind == ENodeKind::Case) {
            RValue tmp;
            // A label that fails to evaluate leaves its text recorded but does
            // not count as the execution's first error, so a later one is shown.
            const bool had_error = ErrorFlag();
            const RValue* label = Eval(s.children[0], c, tmp);
            if (!label && !had_error) ClearErrorFlag();
            if (label && LabelMatches(value, *label)) break;
        }
    }
    for (++i; i < n.children.size(); ++i) {
        const RToken& s = n.children[i];
        if (s.kind == ENodeKind::Case || s.kind == ENodeKind::Default) continue;
        int32_t st = Exec(s, c);
        if (st == ST_BREAK) return ST_NORMAL;
        if (st != ST_NORMAL) return st;
    }
    return ST_NORMAL;
}

// Runs a with body for one instance; the caller's self and other come back
// on every way out.
int32_t WithBody(const RToken& body, RContext& c, CInstance* target)
{
    struct CRestore {
        RContext& c;
        CInstance* self;
        CInstance* other;
        ~CRestore()
        {
            c.self = self;
            c.other = other;
        }
    } restore{c, c.self, c.other};
    c.other = c.self;
    c.self = target;
    return Exec(body, c);
}

int32_t With(const RToken& n, RContext& c)
{
    RValue tmp;
    const RValue* v = Eval(n.children[0], c, tmp);
    if (!v) return ST_ERROR;
    if (!v->IsReal()) {
        Fail(c, n.position, "Object id expected");
        return ST_ERROR;
    }
    const int32_t selector = RoundToInt32(v->real);
    const RToken& body = n.children[1];
    const RInstanceWorld& w = InstanceWorld();
    int32_t st = ST_NORMAL;
    switch (selector) {
        case SELECT_LOCAL:
            Fail(c, n.position, "Cannot use local in with statement.");
            return ST_ERROR;
        case SELECT_GLOBAL:
            Fail(c, n.position, "Cannot use global in with statement.");
            return ST_ERROR;
        case SELECT_NOONE:
            return ST_NORMAL;
        case SELECT_SELF:
        case SELECT_UNQUALIFIED:
            st = WithBody(body, c, c.self);
            break;
        case SELECT_OTHER:
            st = WithBody(body, c, c.other);
            break;
        case SELECT_ALL:
        default:
            if (selector >= FIRST_INSTANCE_ID) {
                CInstance* inst = w.find(selector);
                if (inst && !inst->deleted) st = WithBody(body, c, inst);
                break;
            }
            if (selector < 0 && selector != SELECT_ALL) return ST_NORMAL;
            {
                const bool all = selector == SELECT_ALL;
                const int32_t count = all ? w.count() : w.object_count(selector);
                for (int32_t i = 0; i < count; ++i) {
                    CInstance* inst = all ? w.at(i) : w.object_at(selector, i);
                    if (!inst) break;
                    if (inst->deleted) continue;
                    st = WithBody(body, c, inst);
                    if (st == ST_BREAK) return ST_NORMAL;
                    if (st == ST_CONTINUE) continue;
                    if (st != ST_NORMAL) return st;
                }
                return ST_NORMAL;
            }
    }
    return st == ST_CONTINUE ? ST_NORMAL : st;
}

// A statement that would grow a string or an array past its limit fails
// like any other run-time error, at that statement.
[[gnu::noinline, gnu::cold]] int32_t GrowthFailed(const RToken& s, RContext& c, const EGrowthLimit& e)
{
    Fail(c, s.position, e.what());
    return ST_ERROR;
}

int32_t ExecBlock(const RToken& n, RContext& c)
{
    for (const RToken& s : n.children) {
        int32_t st;
        try {
            st = Exec(s, c);
        } catch (const EGrowthLimit& e) {
            return GrowthFailed(s, c, e);
        }
        if (st != ST_NORMAL) return st;
    }
    return ST_NORMAL;
}

int32_t ExecBlock1(const RToken& n, RContext& c)
{
    try {
        return Exec(n.children[0], c);
    } catch (const EGrowthLimit& e) {
        return GrowthFailed(n.children[0], c, e);
    }
}

int32_t ExecCall(const RToken& n, RContext& c)
{
    RValue tmp;
    return CallFunction(n, c, tmp) ? ST_NORMAL : ST_ERROR;
}

// A script called as a statement takes the same short way as one in an expression.
const RValue* EvalScriptCall(const RToken& n, RContext& c, RValue& tmp);
int32_t ExecScriptCall(const RToken& n, RContext& c)
{
    RValue tmp;
    return EvalScriptCall(n, c, tmp) ? ST_NORMAL : ST_ERROR;
}

int32_t ExecIf(const RToken& n, RContext& c)
{
    bool truth;
    if (!Condition(n.children[0], c, "Expression expected", n.position, truth)) return ST_ERROR;
    if (truth) return Exec(n.children[1], c);
    return n.children.size() > 2 ? Exec(n.children[2], c) : ST_NORMAL;
}

TLoopCheck g_LoopCheck = nullptr;
uint32_t g_LoopCountdown = LOOP_CHECK_ROUNDS;

// One more round of a loop: false when the run must stop and the loop end now.
inline bool LoopGoesOn()
{
    if (--g_LoopCountdown != 0) [[likely]]
        return true;
    g_LoopCountdown = LOOP_CHECK_ROUNDS;
    return !g_LoopCheck || !g_LoopCheck();
}

int32_t ExecWhile(const RToken& n, RContext& c)
{
    for (;;) {
        if (!LoopGoesOn()) return ST_EXIT;
        bool truth;
        if (!Condition(n.children[0], c, "Boolean expression expected", n.position, truth)) return ST_ERROR;
        if (!truth) return ST_NORMAL;
        int32_t st = Exec(n.children[1], c);
        if (st == ST_BREAK) return ST_NORMAL;
        if (st != ST_NORMAL && st != ST_CONTINUE) return st;
    }
}

int32_t ExecDo(const RToken& n, RContext& c)
{
    for (;;) {
        if (!LoopGoesOn()) return ST_EXIT;
        int32_t st = Exec(n.children[0], c);
        if (st == ST_BREAK) return ST_NORMAL;
        if (st != ST_NORMAL && st != ST_CONTINUE) return st;
        bool truth;
        if (!Condition(n.children[1], c, "Boolean expression expected", n.children[1].position, truth))
            return ST_ERROR;
        if (truth) return ST_NORMAL;
    }
}

int32_t ExecFor(const RToken& n, RContext& c)
{
    int32_t st = Exec(n.children[0], c);
    if (st != ST_NORMAL) return st;
    for (;;) {
        if (!LoopGoesOn()) return ST_EXIT;
        bool truth;
        if (!Condition(n.children[1], c, "Expression expected", n.children[1].position, truth))
            return ST_ERROR;
        if (!truth) return ST_NORMAL;
        st = Exec(n.children[3], c);
        if (st == ST_BREAK) return ST_NORMAL;
        if (st != ST_NORMAL && st != ST_CONTINUE) return st;
        st = Exec(n.children[2], c);
        if (st != ST_NORMAL) return st;
    }
}

// A counted loop, `for (...; i CMP limit; i += amount)` with `i` a local and
// `limit` and `amount` pure: while the counter and both operands are reals, the
// test and the step are done here, without a handler call for each. Anything
// else goes through the ordinary handlers, which evaluate the same pure
// operands again and report what is wrong.
template <int32_t CMP, int32_t STEP>
int32_t ExecCountedFor(const RToken& n, RContext& c)
{
    int32_t st = Exec(n.children[0], c);
    if (st != ST_NORMAL) return st;
    const RToken& test = n.children[1];
    const RToken& limit = test.children[1];
    const RToken& step = n.children[2];
    const RToken& amount = step.children[1];
    RVariable& counter = c.locals[test.children[0].slot];
    for (;;) {
        if (!LoopGoesOn()) return ST_EXIT;
        bool truth;
        double b, x;
        if (counter.id && counter.value.kind == VALUE_REAL && Num(limit, c, b)) {
            RealOperation(CMP, counter.value.real, b, x);
            truth = IsTrue(x);
        } else if (!Condition(test, c, "Expression expected", test.position, truth)) {
            return ST_ERROR;
        }
        if (!truth) return ST_NORMAL;
        st = Exec(n.children[3], c);
        if (st == ST_BREAK) return ST_NORMAL;
        if (st != ST_NORMAL && st != ST_CONTINUE) return st;
        if (counter.id && counter.value.kind == VALUE_REAL && Num(amount, c, x)) {
            counter.value.real = STEP == OP_ADD ? counter.value.real + x : counter.value.real - x;
        } else {
            st = Exec(step, c);
            if (st != ST_NORMAL) return st;
        }
    }
}

template <int32_t STEP>
TExec CountedForHandler(int32_t compare)
{
    switch (compare) {
        case OP_LT:
            return ExecCountedFor<OP_LT, STEP>;
        case OP_LE:
            return ExecCountedFor<OP_LE, STEP>;
        case OP_GT:
            return ExecCountedFor<OP_GT, STEP>;
        case OP_GE:
            return ExecCountedFor<OP_GE, STEP>;
        case OP_NE:
            return ExecCountedFor<OP_NE, STEP>;
        default:
            return nullptr;
    }
}

// The counted form when the loop has its shape (children already prepared), else nullptr.
TExec CountedFor(const RToken& n)
{
    const RToken& test = n.children[1];
    const RToken& step = n.children[2];
    if (test.kind != ENodeKind::Binary || step.kind != ENodeKind::Assign) return nullptr;
    const RToken& counter = test.children[0];
    const RToken& target = step.children[0];
    if (counter.exec != X_LOCAL || target.exec != X_LOCAL || counter.slot != target.slot) return nullptr;
    if (!test.children[1].pure || !step.children[1].pure) return nullptr;
    if (step.id == TK_ADD_ASSIGN) return CountedForHandler<OP_ADD>(test.id);
    if (step.id == TK_SUB_ASSIGN) return CountedForHandler<OP_SUB>(test.id);
    return nullptr;
}

int32_t ExecRepeat(const RToken& n, RContext& c)
{
    RValue tmp;
    const RValue* v = Eval(n.children[0], c, tmp);
    if (!v) return ST_ERROR;
    if (!v->IsReal()) {
        Fail(c, n.position, "Repeat count must be a number");
        return ST_ERROR;
    }
    const int64_t count = RoundToInt64(v->real);
    for (int64_t i = 0; i < count; ++i) {
        if (!LoopGoesOn()) return ST_EXIT;
        int32_t st = Exec(n.children[1], c);
        if (st == ST_BREAK) return ST_NORMAL;
        if (st != ST_NORMAL && st != ST_CONTINUE) return st;
    }
    return ST_NORMAL;
}

int32_t ExecExit(const RToken&, RContext&)
{
    return ST_EXIT;
}
int32_t ExecBreak(const RToken&, RContext&)
{
    return ST_BREAK;
}
int32_t ExecContinue(const RToken&, RContext&)
{
    return ST_CONTINUE;
}
int32_t ExecNothing(const RToken&, RContext&)
{
    return ST_NORMAL;
}

int32_t ExecReturn(const RToken& n, RContext& c)
{
    const RValue* v = Eval(n.children[0], c, *c.result);
    if (!v) return ST_ERROR;
    if (v != c.result) *c.result = *v;
    return ST_EXIT;
}

int32_t ExecGlobalvar(const RToken& n, RContext&)
{
    for (const RToken& d : n.children) DeclareGlobal(d.id);
    return ST_NORMAL;
}

int32_t ExecCase(const RToken& n, RContext& c)
{
    Fail(c, n.position, "Case statement only allowed inside switch statement.");
    return ST_ERROR;
}

int32_t ExecDefault(const RToken& n, RContext& c)
{
    Fail(c, n.position, "Default statement only allowed inside switch statement.");
    return ST_ERROR;
}

int32_t ExecEmpty(const RToken& n, RContext& c)
{
    Fail(c, n.position, "Statement expected.");
    return ST_ERROR;
}

// ---- Preparation ------------------------------------------------------------------

int32_t ArgumentSlotOf(int32_t id)
{
    const int32_t first = FindBuiltinVariable("argument0");
    if (first < 0 || id < first || id >= first + ARGUMENT_SLOTS) return -1;
    // Only when the slots are the script core's own, registered in order.
    const RBuiltinVariable& b = BuiltinVariable(id);
    if (!b.name || std::string_view(b.name) != "argument" + std::to_string(id - first)) return -1;
    return id - first;
}

void SetHandler(RToken& n, TEval f)
{
    n.eval = f;
}
void SetHandler(RToken& n, TExec f)
{
    n.run = f;
}

void PrepareStatement(RToken& n);
bool RunCompiled(CInstance* self, CInstance* other, CCode& code, RValue& result, RValue* arguments);

void PrepareExpression(RToken& n)
{
    uint8_t pure = 1;
    for (RToken& c : n.children) {
        PrepareExpression(c);
        pure &= c.pure;
    }
    n.pure = pure;
    n.exec = X_OTHER;
    n.num = NumNever;
    switch (n.kind) {
        case ENodeKind::Constant:
            n.exec = X_CONSTANT;
            SetHandler(n, EvalConstant);
            break;
        case ENodeKind::FixedVariable: {
            const bool self_like = n.selector == SELECT_UNQUALIFIED || n.selector == SELECT_SELF;
            if (n.selector == SELECT_LOCAL && n.slot >= 0) {
                n.exec = X_LOCAL;
                SetHandler(n, EvalLocal);
            } else if (n.selector == SELECT_UNQUALIFIED && n.id >= BUILTIN_VARIABLE_LIMIT) {
                n.exec = X_UNQUALIFIED;
                SetHandler(n, EvalUnqualified);
                n.num = NumUnqualified;
            } else if (self_like && n.id >= 0 && n.id < BUILTIN_VARIABLE_LIMIT && ArgumentSlotOf(n.id) >= 0) {
                n.slot = ArgumentSlotOf(n.id);
                n.exec = X_ARGUMENT;
                SetHandler(n, EvalArgument);
                n.num = NumArgument;
            } else if (self_like && n.id >= 0 && n.id < BuiltinVariableSlots()) {
                SetHandler(n, EvalSelfBuiltin);
            } else {
                SetHandler(n, EvalVariable);
            }
            break;
        }
        case ENodeKind::Variable: {
            const RToken& sel = n.children[0];
            SetHandler(n, EvalVariable);
            if (sel.kind == ENodeKind::Constant && sel.value.IsReal()) {
                n.selector = RoundToInt32(sel.value.real);
                n.two_indices = n.children.size() == 3;
                if ((n.selector == SELECT_LOCAL && n.slot >= 0) ||
                    (n.selector == SELECT_UNQUALIFIED && n.id >= BUILTIN_VARIABLE_LIMIT)) {
                    SetHandler(n, EvalIndexed);
                    n.num = NumIndexed;
                }
            }
            break;
        }
        case ENodeKind::Call:
            n.pure = 0;
            if (n.id >= SCRIPT_ID_BASE && n.id < EXTENSION_ID_BASE)
                SetHandler(n, EvalScriptCall);
            else
                SetHandler(n, CallFunction);
            break;
        case ENodeKind::Unary:
            SetHandler(n, EvalUnary);
            if (n.id == OP_SUB) n.num = NumUnary<OP_SUB>;
            if (n.id == OP_ADD) n.num = NumUnary<OP_ADD>;
            if (n.id == OP_NOT) n.num = NumUnary<OP_NOT>;
            break;
        case ENodeKind::Binary:
            n.eval = BinaryHandler(n.id);
            n.num = NumBinaryHandler(n.id);
            break;
        default:
            SetHandler(n, EvalNotExpression);
            break;
    }
}

void PrepareStatement(RToken& n)
{
    auto expr = [&](size_t i) { PrepareExpression(n.children[i]); };
    auto stmt = [&](size_t i) { PrepareStatement(n.children[i]); };
    switch (n.kind) {
        case ENodeKind::Block:
            for (size_t i = 0; i < n.children.size(); ++i) stmt(i);
            SetHandler(n, n.children.size() == 1 ? ExecBlock1 : ExecBlock);
            break;
        case ENodeKind::Call:
            for (size_t i = 0; i < n.children.size(); ++i) expr(i);
            if (n.id >= SCRIPT_ID_BASE && n.id < EXTENSION_ID_BASE)
                SetHandler(n, ExecScriptCall);
            else
                SetHandler(n, ExecCall);
            break;
        case ENodeKind::Assign: {
            expr(0);
            expr(1);
            const uint16_t t = n.children[0].exec;
            if (t == X_LOCAL || t == X_UNQUALIFIED)
                n.run = AssignSimpleHandler(n.id);
            else if (n.children[0].eval == EvalSelfBuiltin)
                n.run = AssignSelfBuiltinHandler(n.id);
            else if (n.children[0].eval == EvalIndexed)
                SetHandler(n, AssignIndexed);
            else
                SetHandler(n, Assign);
            break;
        }
        case ENodeKind::If:
            expr(0);
            for (size_t i = 1; i < n.children.size(); ++i) stmt(i);
            SetHandler(n, ExecIf);
            break;
        case ENodeKind::While:
            expr(0);
            stmt(1);
            SetHandler(n, ExecWhile);
            break;
        case ENodeKind::With:
            expr(0);
            stmt(1);
            SetHandler(n, With);
            break;
        case ENodeKind::Repeat:
            expr(0);
            stmt(1);
            SetHandler(n, ExecRepeat);
            break;
        case ENodeKind::Do:
            stmt(0);
            expr(1);
            SetHandler(n, ExecDo);
            break;
        case ENodeKind::For:
            stmt(0);
            expr(1);
            stmt(2);
            stmt(3);
            if (TExec counted = CountedFor(n))
                SetHandler(n, counted);
            else
                SetHandler(n, ExecFor);
            break;
        case ENodeKind::Switch:
            expr(0);
            for (size_t i = 1; i < n.children.size(); ++i) stmt(i);
            SetHandler(n, Switch);
            break;
        case ENodeKind::Case:
            expr(0);
            SetHandler(n, ExecCase);
            break;
        case ENodeKind::Default:
            SetHandler(n, ExecDefault);
            break;
        case ENodeKind::Return:
            expr(0);
            SetHandler(n, ExecReturn);
            break;
        case ENodeKind::Exit:
            SetHandler(n, ExecExit);
            break;
        case ENodeKind::Break:
            SetHandler(n, ExecBreak);
            break;
        case ENodeKind::Continue:
            SetHandler(n, ExecContinue);
            break;
        case ENodeKind::Var:
            SetHandler(n, ExecNothing);
            break;
        case ENodeKind::Globalvar:
            SetHandler(n, ExecGlobalvar);
            break;
        default:
            SetHandler(n, ExecEmpty);
            break;
    }
}

// Local slots live on the C++ stack for small pieces of code.
constexpr int32_t kInlineSlots = 8;

// Locals of code with more slots than fit inline: a stack of blocks of
// variables, made when a depth and size are first reached and kept, so that
// calls never allocate afterwards. Every variable above the top is fresh
// (id 0, real 0, no elements); a frame leaves its own that way again.
class CLocalStack {
  public:
    struct RMark {
        size_t block;
        int32_t top;
    };
    RMark Mark() const { return {m_block, m_top}; }

    // `count` fresh variables, contiguous.
    RVariable* Push(int32_t count)
    {
        if (m_block < m_blocks.size() && m_top + count <= m_blocks[m_block].size) {
            RVariable* first = m_blocks[m_block].items.get() + m_top;
            m_top += count;
            return first;
        }
        // The rest of this block stays unused until the frame below pops.
        const size_t next = m_blocks.empty() ? 0 : m_block + 1;
        if (next == m_blocks.size() || m_blocks[next].size < count) {
            const int32_t size = std::max(count, kBlockSlots);
            RBlock block{std::make_unique<RVariable[]>(size_t(size)), size};
            if (next == m_blocks.size())
                m_blocks.push_back(std::move(block));
            else
                m_blocks[next] = std::move(block);
        }
        m_block = next;
        m_top = count;
        return m_blocks[next].items.get();
    }
    // Makes the variables fresh again and returns to the mark taken before Push.
    // A local gets its id before anything is written to it: id 0 means untouched.
    void Pop(RVariable* first, int32_t count, RMark mark)
    {
        for (int32_t i = 0; i < count; ++i)
            if (first[i].id) first[i] = RVariable();
        m_block = mark.block;
        m_top = mark.top;
    }

  private:
    static constexpr int32_t kBlockSlots = 1024;
    struct RBlock {
        std::unique_ptr<RVariable[]> items;
        int32_t size;
    };
    std::vector<RBlock> m_blocks;
    size_t m_block = 0;
    int32_t m_top = 0;
};

CLocalStack g_LocalStack;

// One execution of a piece of code (an event's action, a script call, a
// trigger condition): it counts towards the nesting depth, points the
// argument slots at the callee's own when it has them, and owns the locals.
// Leaving it by any path, an exception included, undoes all three.
class CFrame {
  public:
    // `arguments`: the callee's 16 slots, or nullptr to keep the caller's.
    CFrame(const CCode& code, RValue* arguments)
        : m_slots(code.LocalSlots()), m_saved_arguments(g_Arguments), m_mark(g_LocalStack.Mark())
    {
        char marker;
        const uintptr_t here = reinterpret_cast<uintptr_t>(&marker);
        if (g_Depth == 0) g_StackTop = here;
        if (g_Depth >= MAX_EXECUTION_DEPTH ||
            (g_StackTop > here && ptrdiff_t(g_StackTop - here) > kStackBudget))
            return;
        m_locals = reinterpret_cast<RVariable*>(m_inline_slots);
        if (m_slots) MakeLocals();  // may throw bad_alloc: nothing to undo yet
        // Nothing below throws: the destructor undoes exactly this.
        ++g_Depth;
        if (arguments) g_Arguments = arguments;
    }
    ~CFrame()
    {
        if (!m_locals) return;
        if (m_slots) ReleaseLocals();
        g_Arguments = m_saved_arguments;
        --g_Depth;
    }
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    // False when the execution would nest too deeply: nothing may run.
    bool Entered() const { return m_locals != nullptr; }
    RVariable* Locals() { return m_locals; }

  private:
    // Out of line, so that code without locals (most small scripts) enters
    // and leaves with little work.
    [[gnu::noinline]] void MakeLocals()
    {
        if (m_slots > kInlineSlots)
            m_locals = g_LocalStack.Push(m_slots);
        else
            for (int32_t i = 0; i < m_slots; ++i) new (&m_locals[i]) RVariable();
    }
    [[gnu::noinline]] void ReleaseLocals()
    {
        if (m_slots > kInlineSlots)
            g_LocalStack.Pop(m_locals, m_slots, m_mark);
        else
            for (int32_t i = 0; i < m_slots; ++i) m_locals[i].~RVariable();
    }

    const int32_t m_slots;
    RValue* const m_saved_arguments;
    const CLocalStack::RMark m_mark;
    RVariable* m_locals = nullptr;
    alignas(RVariable) unsigned char m_inline_slots[kInlineSlots * sizeof(RVariable)];
};

// Runs compiled, non-constant code for instances that exist, in a frame of
// its own (with the callee's argument slots when `arguments` is given).
bool RunCompiled(CInstance* self, CInstance* other, CCode& code, RValue& result, RValue* arguments)
{
    CFrame frame(code, arguments);
    if (!frame.Entered()) {
        ReportCodeError(code, 0, "Script calls nested too deeply.");
        return false;
    }
    RContext c{self, other, frame.Locals(), nullptr, &code, &result};
    const RToken& root = code.Root();
    if (code.Kind() == CODE_PROGRAM) {
        if (root.kind == ENodeKind::Block) return ExecBlock(root, c) != ST_ERROR;
        if (root.kind != ENodeKind::EmptyProgram) return Fail(c, root.position, "This is not a program.");
        return true;
    }
    const RValue* v;
    try {
        v = Eval(root, c, result);
    } catch (const EGrowthLimit& e) {
        return GrowthFailed(root, c, e) != ST_ERROR;
    }
    if (!v) return false;
    if (v != &result) result = *v;
    return true;
}

// A script call without the layers of CallScript: the slots the arguments
// were evaluated into become the script's argument slots.
const RValue* EvalScriptCall(const RToken& n, RContext& c, RValue& tmp)
{
    CArgumentSlots slots;
    RValue* args = slots.get();
    if (!EvalArguments(n, c, args)) return nullptr;
    const int32_t index = n.id - SCRIPT_ID_BASE;
    CCode* code = ScriptCodeForCall(index, tmp);
    if (!code) return nullptr;
    tmp = RValue();
    ClearErrorFlag();
    if (RunCompiled(c.self, c.other, *code, tmp, args)) return &tmp;
    StackScriptError(index, tmp);
    return nullptr;
}

}  // namespace

void PrepareForExecution(CCode& code)
{
    if (code.Kind() == CODE_PROGRAM) {
        RToken& root = code.Root();
        if (root.kind == ENodeKind::Block) PrepareStatement(root);
    } else {
        PrepareExpression(code.Root());
    }
}

bool Execute(CInstance* self, CInstance* other, CCode& code, RValue& result)
{
    return ExecuteWithArguments(self, other, code, nullptr, result);
}

bool ExecuteWithArguments(CInstance* self, CInstance* other, CCode& code, RValue* arguments, RValue& result)
{
    ClearErrorFlag();
    if (!code.Compiled()) {
        ReportCodeError(code, 0, "Internal Error: Executing non-compiled code.");
        return false;
    }
    if (code.Kind() == CODE_CONSTANT) {
        result = code.Constant();
        return true;
    }
    if (!self || !other) {
        ReportCodeError(code, 0, "Internal Error: Executing code for nil instance.");
        return false;
    }
    return RunCompiled(self, other, code, result, arguments);
}

void ExecuteOrReport(CInstance* self, CInstance* other, CCode& code)
{
    RValue result;
    if (!Execute(self, other, code, result)) {
        ShowError(LastErrorText(), false);
        ClearErrorFlag();
    }
}

void ExecuteForValue(CInstance* self, CInstance* other, CCode& code, RValue& result)
{
    if (!Execute(self, other, code, result)) result = RValue("ERROR");
}

void SetLoopCheck(TLoopCheck check)
{
    g_LoopCheck = check;
    g_LoopCountdown = LOOP_CHECK_ROUNDS;
}

bool LoopCheckInstalled()
{
    return g_LoopCheck != nullptr;
}
