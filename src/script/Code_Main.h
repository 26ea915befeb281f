#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/Code_Value.h"

// Token codes of the lexer; the operator codes among them are also the
// operator ids (`RToken::id`) of unary, binary and assignment nodes.
enum : int32_t {
    TK_UNKNOWN = -1,
    TK_END = -2,
    TK_NAME = 0,
    TK_NUMBER = 1,
    TK_STRING = 2,
    TK_CONSTANT = 5,
    TK_FUNCTION = 6,
    TK_VARIABLE = 7,
    TK_FIXED_VARIABLE = 8,
    TK_BEGIN = 11,
    TK_END_BLOCK,
    TK_IF,
    TK_THEN,
    TK_ELSE,
    TK_WHILE,
    TK_DO,
    TK_FOR,
    TK_UNTIL,
    TK_REPEAT,
    TK_EXIT,
    TK_BREAK,
    TK_CONTINUE,
    TK_WITH,
    TK_RETURN,
    TK_SWITCH,
    TK_CASE,
    TK_DEFAULT,
    TK_VAR,
    TK_GLOBALVAR,
    TK_ASSIGN = 101,
    TK_ADD_ASSIGN,
    TK_SUB_ASSIGN,
    TK_MUL_ASSIGN,
    TK_DIV_ASSIGN,
    TK_OPEN,
    TK_CLOSE,
    TK_SEMICOLON,
    TK_COMMA,
    TK_OPEN_INDEX,
    TK_CLOSE_INDEX,
    TK_DOT,
    TK_COLON,
    TK_OR_ASSIGN,
    TK_AND_ASSIGN,
    TK_XOR_ASSIGN,
    OP_AND = 201,
    OP_OR,
    OP_NOT,
    OP_LT,
    OP_LE,
    OP_EQ,
    OP_NE,
    OP_GE,
    OP_GT,
    OP_ADD,
    OP_SUB,
    OP_MUL,
    OP_DIV,
    OP_IDIV,
    OP_MOD,
    OP_XOR,
    OP_BITOR,
    OP_BITAND,
    OP_BITXOR,
    OP_BITNOT,
    OP_SHL,
    OP_SHR,
};

// The kinds of node of the compiled tree, one line each: name, then meaning
// (with what `id`, `value` and `children` hold).
#define ORVANA_NODE_KINDS(X)                                                                      \
    X(EmptyProgram, "a program without statements")                                               \
    X(EmptyStatement, "a lone semicolon where a statement was expected")                          \
    X(Block, "statements run in order: braces, or a whole program; children the statements")      \
    X(Constant, "a literal, resource name, named or folded constant; value")                      \
    X(Call, "a call of a built-in, script or extension; id the callable, children the arguments") \
    X(Variable, "a variable read or written through children: selector, then 0-2 indices; id")    \
    X(FixedVariable, "a variable with a constant selector and no index; id, selector, one child") \
    X(Unary, "a prefix operator; id the operator, one child")                                     \
    X(Binary, "an infix operator; id the operator, two children")                                 \
    X(Assign, "an assignment; id the assignment operator, children target and value")             \
    X(If, "if: children condition, then-statement and an optional else-statement")                \
    X(While, "while: children condition and body")                                                \
    X(Do, "do ... until: children body and condition")                                            \
    X(For, "for: children initial statement, condition, step statement and body")                 \
    X(Repeat, "repeat: children count and body")                                                  \
    X(With, "with: children the instances' selector and the body")                                \
    X(Switch, "switch: children the value, then its body's statements, cases and defaults")       \
    X(Case, "case: one child, the label (only meaningful inside a switch)")                       \
    X(Default, "default (only meaningful inside a switch)")                                       \
    X(Exit, "exit: ends the running code")                                                        \
    X(Break, "break: leaves the innermost loop, with or switch")                                  \
    X(Continue, "continue: goes on with the innermost loop's next round")                         \
    X(Return, "return: one child, the value; ends the running code")                              \
    X(Var, "var: declares locals; children constants whose id is each variable")                  \
    X(Globalvar, "globalvar: declares globals; children constants whose id is each variable")

enum class ENodeKind : uint8_t {
#define ORVANA_NODE_KIND_ENUM(name, meaning) name,
    ORVANA_NODE_KINDS(ORVANA_NODE_KIND_ENUM)
#undef ORVANA_NODE_KIND_ENUM
};

// The kind's name as written in the list above ("FixedVariable").
const char* NodeKindName(ENodeKind kind);

struct RToken;
// The interpreter's state of one execution (Code_Exec).
struct RContext;
// The interpreter's handlers of a node, chosen once after compiling: an
// expression's evaluation (its value, which may be `tmp`, or nullptr after an
// error), a statement's execution (its completion status), and the all-reals
// shortcut of a pure expression (false when an operand is not a real).
using TEvalHandler = const RValue* (*)(const RToken& n, RContext& c, RValue& tmp);
using TExecHandler = int32_t (*)(const RToken& n, RContext& c);
using TRealHandler = bool (*)(const RToken& n, RContext& c, double& out);

// One node of the compiled tree. `kind`, `id`, `selector`, `value`,
// `position` and `children` are the language's tree; `exec`, `slot` and the
// handlers are the interpreter's pre-resolved form of it, chosen once after
// compiling.
struct RToken {
    ENodeKind kind = ENodeKind::EmptyStatement;
    int32_t id = 0;
    int32_t selector = 0;
    int32_t position = 0;
    uint16_t exec = 0;        // interpreter opcode (Code_Exec)
    uint8_t pure = 1;         // no call anywhere below: evaluating it changes nothing
    uint8_t two_indices = 0;  // an indexed variable: a[i, j] rather than a[i]
    int32_t slot = -1;        // local variable slot
    union {
        TEvalHandler eval = nullptr;  // a node in an expression
        TExecHandler run;             // a node in statement position
    };
    TRealHandler num = nullptr;  // an expression's all-reals shortcut
    RValue value;
    std::vector<RToken> children;
};

enum : int32_t { CODE_PROGRAM = 1, CODE_EXPRESSION = 2, CODE_CONSTANT = 3 };

// One piece of source (script, code action, argument, trigger condition,
// constant value, run-time string) and its compiled tree.
class CCode {
  public:
    CCode() = default;
    CCode(std::string text, bool is_expression)
        : m_kind(is_expression ? CODE_EXPRESSION : CODE_PROGRAM), m_text(std::move(text))
    {
    }
    CCode(const CCode&) = delete;
    CCode& operator=(const CCode&) = delete;

    void SetText(std::string text, bool is_expression);
    // Compiles; on failure the last error text holds the formatted message.
    bool Compile();

    bool Compiled() const { return m_compiled; }
    int32_t Kind() const { return m_kind; }
    const std::string& Text() const { return m_text; }
    const RValue& Constant() const { return m_constant; }
    RToken& Root() { return m_root; }
    // Number of local slots the interpreter reserves per execution.
    int32_t LocalSlots() const { return int32_t(m_local_ids.size()); }
    const std::vector<int32_t>& LocalIds() const { return m_local_ids; }

  private:
    friend class CCompiler;
    int32_t m_kind = CODE_PROGRAM;
    bool m_compiled = false;
    std::string m_text;
    RToken m_root;
    RValue m_constant;
    std::vector<int32_t> m_local_ids;  // slot -> variable id
};

// ---- Errors with a source position -----------------------------------------

// The most recent formatted error of a compile or an execution. Only the first
// error after ClearErrorFlag is formatted into it.
const std::string& LastErrorText();
void SetLastErrorText(std::string text);
// Inline: every script call clears the flag.
namespace detail {
extern bool g_ErrorFlag;
}
inline bool ErrorFlag()
{
    return detail::g_ErrorFlag;
}
inline void ClearErrorFlag()
{
    detail::g_ErrorFlag = false;
}

// The line-and-caret text for a program, the one-line text for an expression.
std::string FormatCodeError(const CCode& code, int32_t position, std::string_view message);
// Formats and records the error unless one was already recorded.
void ReportCodeError(const CCode& code, int32_t position, std::string_view message);

// Resource names and trigger constants are constants while compiling. The
// resources install one lookup that answers in their order (object, sprite,
// sound, background, path, font, time line, script, room, then trigger
// constants); until then only script names are known. Only indices >= 0 count.
using TNameLookup = bool (*)(std::string_view name, RValue& out);
void SetResourceNameLookup(TNameLookup lookup);
bool ResourceNameLookupInstalled();
// Resource lookup, then the named-constant table.
bool LookupConstantName(std::string_view name, RValue& out);

// Parser nesting limit: deeper code fails to compile with a clear message
// instead of overflowing the stack.
enum : int32_t { MAX_CODE_NESTING = 1000 };
