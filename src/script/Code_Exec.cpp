#include "script/Code_Exec.h"

#include <memory>
#include <new>

#include "script/Code_Error.h"
#include "script/Code_Instance.h"
#include "script/Code_Operator.h"
#include "script/Function_Registry.h"
#include "script/Script_Main.h"
#include "script/Variable_BuiltIn.h"
#include "script/Variable_Main.h"
#include "common/Game_Settings.h"

namespace {

enum : int32_t { ST_NORMAL = 0, ST_ERROR = -1, ST_EXIT = -2, ST_BREAK = -3, ST_CONTINUE = -4 };

// Interpreter opcodes, chosen once per node by PrepareForExecution.
enum : uint16_t {
    X_NONE,
    X_CONSTANT,
    X_LOCAL,        // declared local, no index: slot
    X_UNQUALIFIED,  // user variable without prefix or index: globalvar flag, else self
    X_SELF_BUILTIN, // built-in variable of self (or a global one), no index
    X_ARGUMENT,     // argument0 .. argument15 (slot = k)
    X_VARIABLE,     // anything else: selector and indices at run time
    X_CALL_BUILTIN,
    X_CALL_SCRIPT,
    X_CALL_EXTENSION,
    X_UNARY,
    X_BINARY,
    S_BLOCK,
    S_EMPTY,
    S_CALL,
    S_ASSIGN,
    S_ASSIGN_LOCAL,  // plain "=" to a declared local without index
    S_IF,
    S_WHILE,
    S_DO,
    S_FOR,
    S_REPEAT,
    S_EXIT,
    S_BREAK,
    S_CONTINUE,
    S_RETURN,
    S_VAR,
    S_GLOBALVAR,
    S_CASE,
    S_DEFAULT,
    S_SWITCH,
    S_WITH,
    S_OTHER,
};

struct RContext {
    CInstance* self;
    CInstance* other;
    RVariable* locals;  // one per slot of the code; id 0 until first written
    std::unique_ptr<CVariableList> extra_locals;  // `local.name` without a `var`
    CCode* code;
    RValue* result;
};

int32_t g_Depth = 0;
uintptr_t g_StackTop = 0;
// Stack the nested executions may use before they are refused.
constexpr ptrdiff_t kStackBudget = 5 * 1024 * 1024;

// ---- Preparation ------------------------------------------------------------------

int32_t ArgumentSlotOf(int32_t id)
{
    static int32_t first = -2;
    if (first == -2) first = FindBuiltinVariable("argument0");
    if (first < 0 || id < first || id >= first + ARGUMENT_SLOTS) return -1;
    // Only when the slots are ours (registered in order).
    const RBuiltinVariable& b = BuiltinVariable(id);
    if (!b.name || std::string_view(b.name) != "argument" + std::to_string(id - first)) return -1;
    return id - first;
}

void Prepare(RToken& n)
{
    uint8_t pure = 1;
    for (RToken& c : n.children) {
        Prepare(c);
        pure &= c.pure;
    }
    n.pure = pure;
    switch (n.kind) {
    case TK_CONSTANT: n.exec = X_CONSTANT; break;
    case TK_FIXED_VARIABLE:
        if (n.selector == SELECT_LOCAL && n.slot >= 0)
            n.exec = X_LOCAL;
        else if (n.selector == SELECT_UNQUALIFIED && n.id >= BUILTIN_VARIABLE_LIMIT)
            n.exec = X_UNQUALIFIED;
        else if ((n.selector == SELECT_UNQUALIFIED || n.selector == SELECT_SELF) && n.id >= 0 &&
                 n.id < BUILTIN_VARIABLE_LIMIT) {
            n.exec = X_SELF_BUILTIN;
            int32_t k = ArgumentSlotOf(n.id);
            if (k >= 0) {
                n.exec = X_ARGUMENT;
                n.slot = k;
            }
        } else
            n.exec = X_VARIABLE;
        break;
    case TK_VARIABLE: n.exec = X_VARIABLE; break;
    case TK_FUNCTION:
        n.pure = 0;
        n.exec = n.id >= EXTENSION_ID_BASE ? X_CALL_EXTENSION
                 : n.id >= SCRIPT_ID_BASE  ? X_CALL_SCRIPT
                                           : X_CALL_BUILTIN;
        break;
    case NODE_UNARY: n.exec = X_UNARY; break;
    case NODE_BINARY: n.exec = X_BINARY; break;
    case NODE_BLOCK: n.exec = S_BLOCK; break;
    case NODE_EMPTY_STATEMENT: n.exec = S_EMPTY; break;
    case TK_ASSIGN: {
        const RToken& t = n.children[0];
        n.exec = (n.id == TK_ASSIGN && t.kind == TK_FIXED_VARIABLE && t.selector == SELECT_LOCAL && t.slot >= 0)
                     ? S_ASSIGN_LOCAL
                     : S_ASSIGN;
        break;
    }
    case TK_IF: n.exec = S_IF; break;
    case TK_WHILE: n.exec = S_WHILE; break;
    case TK_DO: n.exec = S_DO; break;
    case TK_FOR: n.exec = S_FOR; break;
    case TK_REPEAT: n.exec = S_REPEAT; break;
    case TK_EXIT: n.exec = S_EXIT; break;
    case TK_BREAK: n.exec = S_BREAK; break;
    case TK_CONTINUE: n.exec = S_CONTINUE; break;
    case TK_RETURN: n.exec = S_RETURN; break;
    case TK_VAR: n.exec = S_VAR; break;
    case TK_GLOBALVAR: n.exec = S_GLOBALVAR; break;
    case TK_CASE: n.exec = S_CASE; break;
    case TK_DEFAULT: n.exec = S_DEFAULT; break;
    case TK_SWITCH: n.exec = S_SWITCH; break;
    case TK_WITH: n.exec = S_WITH; break;
    default: n.exec = S_OTHER; break;
    }
}

// ---- Evaluation -------------------------------------------------------------------

int32_t Exec(const RToken& n, RContext& c);
const RValue* Eval(const RToken& n, RContext& c, RValue& tmp);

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
    if (n.kind == TK_FIXED_VARIABLE) {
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
    case SELECT_GLOBAL: GlobalSet(id, flat, value); return true;
    case SELECT_NOONE: return false;
    case SELECT_OTHER: return InstanceSet(c.other, id, flat, value);
    case SELECT_SELF: return InstanceSet(c.self, id, flat, value);
    default: return SelectorSet(selector, id, flat, value);
    }
}

const RValue* CallFunction(const RToken& n, RContext& c, RValue& tmp)
{
    RValue args[MAX_ARGUMENTS];
    const int argc = int(n.children.size());
    for (int i = 0; i < argc; ++i) {
        const RValue* v = Eval(n.children[size_t(i)], c, args[i]);
        if (!v) return nullptr;
        if (v != &args[i]) args[i] = *v;
    }
    tmp = RValue();
    if (n.id < SCRIPT_ID_BASE) {
        BuiltinEntry(n.id).handler(c.self, c.other, argc, tmp, args);
        return &tmp;
    }
    if (n.id < EXTENSION_ID_BASE) {
        if (!CallScript(n.id - SCRIPT_ID_BASE, c.self, c.other, argc, args, tmp)) return nullptr;
        return &tmp;
    }
    const RExtensionHooks* h = ExtensionHooks();
    if (!h || !h->call(n.id - EXTENSION_ID_BASE, c.self, c.other, argc, args, tmp)) return nullptr;
    return &tmp;
}

inline bool RealOperation(int32_t op, double a, double b, double& r)
{
    switch (op) {
    case OP_ADD: r = a + b; return true;
    case OP_SUB: r = a - b; return true;
    case OP_MUL: r = a * b; return true;
    case OP_DIV:
        if (b == 0.0) return false;
        r = a / b;
        return true;
    case OP_LT: r = (a - b) < -COMPARE_EPSILON; return true;
    case OP_LE: r = (a - b) <= COMPARE_EPSILON; return true;
    case OP_GT: r = (a - b) > COMPARE_EPSILON; return true;
    case OP_GE: r = (a - b) >= -COMPARE_EPSILON; return true;
    case TK_ASSIGN:
    case OP_EQ: {
        double d = a - b;
        r = d > -COMPARE_EPSILON && d < COMPARE_EPSILON;
        return true;
    }
    case OP_NE: {
        double d = a - b;
        r = d < -COMPARE_EPSILON || d > COMPARE_EPSILON;
        return true;
    }
    case OP_AND: r = IsTrue(a) && IsTrue(b); return true;
    case OP_OR: r = IsTrue(a) || IsTrue(b); return true;
    default: return false;  // the general routine
    }
}

const RValue* Eval(const RToken& n, RContext& c, RValue& tmp)
{
    switch (n.exec) {
    case X_CONSTANT: return &n.value;
    case X_LOCAL: {
        const RVariable& v = c.locals[n.slot];
        if (v.id) return &v.value;
        return Missing(n, c, 0, tmp);
    }
    case X_UNQUALIFIED: {
        const RVariable* v = IsDeclaredGlobal(n.id) ? GlobalVariables().Find(n.id) : c.self->variables.Find(n.id);
        if (v) return &v->value;
        return Missing(n, c, 0, tmp);
    }
    case X_ARGUMENT: return &g_Arguments[n.slot];
    case X_SELF_BUILTIN: {
        const RBuiltinVariable& b = BuiltinVariable(n.id);
        if (b.getter && b.getter(c.self, 0, tmp)) return &tmp;
        return Missing(n, c, 0, tmp);
    }
    case X_VARIABLE: {
        int32_t selector, flat;
        if (!Address(n, c, selector, flat)) return nullptr;
        return ReadVariable(n, c, selector, flat, tmp);
    }
    case X_CALL_BUILTIN:
    case X_CALL_SCRIPT:
    case X_CALL_EXTENSION: return CallFunction(n, c, tmp);
    case X_UNARY: {
        const RValue* v = Eval(n.children[0], c, tmp);
        if (!v) return nullptr;
        if (v != &tmp) tmp = *v;
        if (!UnaryOperation(n.id, *c.code, n.children[0].position, tmp)) return nullptr;
        return &tmp;
    }
    case X_BINARY: {
        RValue lt, rt;
        const RValue* l = Eval(n.children[0], c, lt);
        if (!l) return nullptr;
        const RToken& right = n.children[1];
        // The right operand may run code that changes or moves what `l` points at.
        if (!right.pure && l != &lt) {
            lt = *l;
            l = &lt;
        }
        const RValue* r = Eval(right, c, rt);
        if (!r) return nullptr;
        double x;
        if (l->kind == VALUE_REAL && r->kind == VALUE_REAL && RealOperation(n.id, l->real, r->real, x)) {
            tmp.kind = VALUE_REAL;
            tmp.real = x;
            return &tmp;
        }
        if (l != &tmp) tmp = *l;
        if (!BinaryOperation(n.id, *c.code, right.position, tmp, *r)) return nullptr;
        return &tmp;
    }
    default: Fail(c, n.position, "(Sub-)expression expected."); return nullptr;
    }
}

// ---- Statements -------------------------------------------------------------------

int32_t CompoundOperator(int32_t assign)
{
    switch (assign) {
    case TK_ADD_ASSIGN: return OP_ADD;
    case TK_SUB_ASSIGN: return OP_SUB;
    case TK_MUL_ASSIGN: return OP_MUL;
    case TK_DIV_ASSIGN: return OP_DIV;
    case TK_OR_ASSIGN: return OP_BITOR;
    case TK_AND_ASSIGN: return OP_BITAND;
    case TK_XOR_ASSIGN: return OP_BITXOR;
    default: return 0;
    }
}

int32_t Assign(const RToken& n, RContext& c)
{
    const RToken& target = n.children[0];
    int32_t selector, flat;
    if (!Address(target, c, selector, flat)) return ST_ERROR;
    RValue value;
    const RValue* v = Eval(n.children[1], c, value);
    if (!v) return ST_ERROR;
    // Writing may grow the list or the array that `v` points into: copy first.
    if (v != &value) value = *v;
    if (n.id != TK_ASSIGN) {
        RValue current;
        const RValue* cur = ReadVariable(target, c, selector, flat, current);
        if (!cur) return ST_ERROR;
        if (cur != &current) current = *cur;
        const int32_t op = CompoundOperator(n.id);
        double x;
        if (current.kind == VALUE_REAL && value.kind == VALUE_REAL && op != OP_DIV &&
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

bool Condition(const RToken& e, RContext& c, const char* message, int32_t position, bool& truth)
{
    RValue tmp;
    const RValue* v = Eval(e, c, tmp);
    if (!v) return false;
    if (!v->IsReal()) return Fail(c, position, message);
    truth = IsTrue(v->real);
    return true;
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
        if (s.kind == TK_DEFAULT) break;
        if (s.kind == TK_CASE) {
            RValue tmp;
            const RValue* label = Eval(s.children[0], c, tmp);
            if (label && LabelMatches(value, *label)) break;
        }
    }
    for (++i; i < n.children.size(); ++i) {
        const RToken& s = n.children[i];
        if (s.kind == TK_CASE || s.kind == TK_DEFAULT) continue;
        int32_t st = Exec(s, c);
        if (st == ST_BREAK) return ST_NORMAL;
        if (st != ST_NORMAL) return st;
    }
    return ST_NORMAL;
}

// Runs a with body for one instance; the caller's self and other come back.
int32_t WithBody(const RToken& body, RContext& c, CInstance* target)
{
    CInstance* self = c.self;
    CInstance* other = c.other;
    c.other = self;
    c.self = target;
    int32_t st = Exec(body, c);
    c.self = self;
    c.other = other;
    return st;
}

int32_t With(const RToken& n, RContext& c)
{
    RValue tmp;
    const RValue* v = Eval(n.children[0], c, tmp);
    if (!v) return ST_ERROR;
    if (!v->IsReal()) {
        Fail(c, n.children[0].position, "Object id expected");
        return ST_ERROR;
    }
    const int32_t selector = RoundToInt32(v->real);
    const RToken& body = n.children[1];
    const RInstanceWorld& w = InstanceWorld();
    int32_t st = ST_NORMAL;
    switch (selector) {
    case SELECT_LOCAL: Fail(c, n.position, "Cannot use local in with statement."); return ST_ERROR;
    case SELECT_GLOBAL: Fail(c, n.position, "Cannot use global in with statement."); return ST_ERROR;
    case SELECT_NOONE: return ST_NORMAL;
    case SELECT_SELF:
    case SELECT_UNQUALIFIED: st = WithBody(body, c, c.self); break;
    case SELECT_OTHER: st = WithBody(body, c, c.other); break;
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

int32_t Exec(const RToken& n, RContext& c)
{
    switch (n.exec) {
    case S_BLOCK:
        for (const RToken& s : n.children) {
            int32_t st = Exec(s, c);
            if (st != ST_NORMAL) return st;
        }
        return ST_NORMAL;
    case S_ASSIGN_LOCAL: {
        RVariable& v = c.locals[n.children[0].slot];
        RValue tmp;
        const RValue* value = Eval(n.children[1], c, tmp);
        if (!value) return ST_ERROR;
        v.id = n.children[0].id;
        v.value = *value;
        return ST_NORMAL;
    }
    case S_ASSIGN: return Assign(n, c);
    case S_CALL: {
        RValue tmp;
        return CallFunction(n, c, tmp) ? ST_NORMAL : ST_ERROR;
    }
    case S_IF: {
        bool truth;
        if (!Condition(n.children[0], c, "Expression expected", n.position, truth)) return ST_ERROR;
        if (truth) return Exec(n.children[1], c);
        return n.children.size() > 2 ? Exec(n.children[2], c) : ST_NORMAL;
    }
    case S_WHILE:
        for (;;) {
            bool truth;
            if (!Condition(n.children[0], c, "Boolean expression expected", n.position, truth)) return ST_ERROR;
            if (!truth) return ST_NORMAL;
            int32_t st = Exec(n.children[1], c);
            if (st == ST_BREAK) return ST_NORMAL;
            if (st != ST_NORMAL && st != ST_CONTINUE) return st;
        }
    case S_DO:
        for (;;) {
            int32_t st = Exec(n.children[0], c);
            if (st == ST_BREAK) return ST_NORMAL;
            if (st != ST_NORMAL && st != ST_CONTINUE) return st;
            bool truth;
            if (!Condition(n.children[1], c, "Boolean expression expected", n.children[1].position, truth))
                return ST_ERROR;
            if (truth) return ST_NORMAL;
        }
    case S_FOR: {
        int32_t st = Exec(n.children[0], c);
        if (st != ST_NORMAL) return st;
        for (;;) {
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
    case S_REPEAT: {
        RValue tmp;
        const RValue* v = Eval(n.children[0], c, tmp);
        if (!v) return ST_ERROR;
        if (!v->IsReal()) {
            Fail(c, n.position, "Repeat count must be a number");
            return ST_ERROR;
        }
        const int64_t count = RoundToInt64(v->real);
        for (int64_t i = 0; i < count; ++i) {
            int32_t st = Exec(n.children[1], c);
            if (st == ST_BREAK) return ST_NORMAL;
            if (st != ST_NORMAL && st != ST_CONTINUE) return st;
        }
        return ST_NORMAL;
    }
    case S_EXIT: return ST_EXIT;
    case S_BREAK: return ST_BREAK;
    case S_CONTINUE: return ST_CONTINUE;
    case S_RETURN: {
        const RValue* v = Eval(n.children[0], c, *c.result);
        if (!v) return ST_ERROR;
        if (v != c.result) *c.result = *v;
        return ST_EXIT;
    }
    case S_VAR: return ST_NORMAL;
    case S_GLOBALVAR:
        for (const RToken& d : n.children) DeclareGlobal(d.id);
        return ST_NORMAL;
    case S_CASE: Fail(c, n.position, "Case statement only allowed inside switch statement."); return ST_ERROR;
    case S_DEFAULT:
        Fail(c, n.position, "Default statement only allowed inside switch statement.");
        return ST_ERROR;
    case S_SWITCH: return Switch(n, c);
    case S_WITH: return With(n, c);
    case S_EMPTY:
    default: Fail(c, n.position, "Statement expected."); return ST_ERROR;
    }
}

// Local slots live on the C++ stack for small pieces of code.
constexpr int32_t kInlineSlots = 8;

}  // namespace

void PrepareForExecution(CCode& code)
{
    RToken& root = code.Root();
    Prepare(root);
    // Statements that are calls keep their call opcode for evaluation; mark
    // the statement form on the nodes that sit in statement position.
    struct Marker {
        static void Statement(RToken& s)
        {
            if (s.kind == TK_FUNCTION) s.exec = S_CALL;
            switch (s.kind) {
            case NODE_BLOCK:
                for (RToken& c : s.children) Statement(c);
                break;
            case TK_IF:
                for (size_t i = 1; i < s.children.size(); ++i) Statement(s.children[i]);
                break;
            case TK_WHILE:
            case TK_WITH:
            case TK_REPEAT: Statement(s.children[1]); break;
            case TK_DO: Statement(s.children[0]); break;
            case TK_FOR:
                Statement(s.children[0]);
                Statement(s.children[2]);
                Statement(s.children[3]);
                break;
            case TK_SWITCH:
                for (size_t i = 1; i < s.children.size(); ++i) Statement(s.children[i]);
                break;
            default: break;
            }
        }
    };
    if (code.Kind() == CODE_PROGRAM) Marker::Statement(root);
}

bool Execute(CInstance* self, CInstance* other, CCode& code, RValue& result)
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
    char marker;
    const uintptr_t here = reinterpret_cast<uintptr_t>(&marker);
    if (g_Depth == 0) g_StackTop = here;
    if (g_Depth >= MAX_EXECUTION_DEPTH || (g_StackTop > here && ptrdiff_t(g_StackTop - here) > kStackBudget)) {
        ReportCodeError(code, 0, "Script calls nested too deeply.");
        return false;
    }

    const int32_t slots = code.LocalSlots();
    alignas(RVariable) unsigned char inline_slots[kInlineSlots * sizeof(RVariable)];
    std::unique_ptr<RVariable[]> heap_slots;
    RVariable* locals = reinterpret_cast<RVariable*>(inline_slots);
    if (slots > kInlineSlots) {
        heap_slots.reset(new RVariable[size_t(slots)]);
        locals = heap_slots.get();
    } else {
        for (int32_t i = 0; i < slots; ++i) new (&locals[i]) RVariable();
    }
    RContext c{self, other, locals, nullptr, &code, &result};

    ++g_Depth;
    bool ok = true;
    const RToken& root = code.Root();
    if (code.Kind() == CODE_PROGRAM) {
        if (root.kind == NODE_BLOCK)
            ok = Exec(root, c) != ST_ERROR;
        else if (root.kind != NODE_EMPTY_PROGRAM)
            ok = Fail(c, root.position, "This is not a program.");
    } else {
        const RValue* v = Eval(root, c, result);
        if (!v)
            ok = false;
        else if (v != &result)
            result = *v;
    }
    --g_Depth;

    if (slots <= kInlineSlots)
        for (int32_t i = 0; i < slots; ++i) locals[i].~RVariable();
    return ok;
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
