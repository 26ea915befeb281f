/*
 * Keeps the current error text and flag, formats source errors, and compiles CCode text into a
 * tree of RToken nodes. Compile clears the error flag, cuts and classifies the tokens, and parses
 * them with CCompiler's recursive descent. The descent moves the shared cursor m_pos forward and
 * counts nesting in m_depth against MAX_CODE_NESTING. PostPass then walks the finished tree
 * bottom-up: it gives declared locals their slots, fixes constant selectors into FixedVariable
 * nodes and folds operators on constants. Only after that does PrepareForExecution see the tree.
 * ReportCodeError keeps only the first error until the flag is cleared again.
 */
#include "script/Code_Main.h"

#include <algorithm>
#include <unordered_map>

#include "script/Code_Constant.h"
#include "script/Code_Exec.h"
#include "script/Code_Lexer.h"
#include "script/Code_Operator.h"
#include "script/Function_Registry.h"
#include "script/Script_Main.h"
#include "script/Variable_Main.h"

namespace {

// The formatted first error since the flag was last cleared, or whatever text SetLastErrorText
// stored.
std::string g_LastError;
// When installed, it is asked first for every name that is not a call, and it replaces the lookup
// of script names by index.
TNameLookup g_ResourceLookup = nullptr;

}  // namespace

namespace detail {
// Set by the first ReportCodeError; further reports are ignored while it stays set.
bool g_ErrorFlag = false;
}
using detail::g_ErrorFlag;

// ---- Errors ---------------------------------------------------------------------

const std::string& LastErrorText()
{
    return g_LastError;
}

void SetLastErrorText(std::string text)
{
    g_LastError = std::move(text);
}

std::string FormatCodeError(const CCode& code, int32_t position, std::string_view message)
{
    const std::string& s = code.Text();
    const int32_t length = int32_t(s.size());
    // Clamped into the text, so a position past the end (such as the end token's, which lies in
    // the padding) or 0 still lands on a real character. Empty text gives position 1.
    int32_t pos = std::clamp(position, 1, std::max(length, 1));
    // Lines break at CR, at LF not after CR, and at a CR LF pair.
    int32_t line = 1;
    int32_t line_start = 0;  // 0-based index of the position's line
    for (int32_t i = 0; i < pos - 1 && i < length; ++i) {
        // A CR always starts a new line. An LF does so only when it is not the second half of a CR
        // LF pair, so "\r\n" counts once.
        if (s[size_t(i)] == '\r' || (s[size_t(i)] == '\n' && (i == 0 || s[size_t(i - 1)] != '\r'))) ++line;
        // Any break character moves the line start past itself, so after a CR LF pair the line
        // starts after the LF.
        if (s[size_t(i)] == '\r' || s[size_t(i)] == '\n') line_start = i + 1;
    }
    const int32_t column = pos - line_start;
    std::string text;
    // A program error quotes the offending line followed by a caret line of column + 1 spaces. An
    // expression error quotes the whole text instead.
    if (code.Kind() == CODE_PROGRAM) {
        size_t end = s.find_first_of("\r\n", size_t(line_start));
        if (end == std::string::npos) end = s.size();
        text = "Error in code at line " + std::to_string(line) + ":\r   " +
               s.substr(size_t(line_start), end - size_t(line_start)) + "\r" +
               std::string(size_t(column + 1), ' ') + "^\rat position " + std::to_string(column) + ": ";
    } else {
        text = "Error in expression:" + s + "\r position " + std::to_string(column) + ": ";
    }
    text.append(message);
    return text;
}

// Only the first error is kept: later errors during the same compile or run, often follow-ups of
// the first, cannot overwrite it.
void ReportCodeError(const CCode& code, int32_t position, std::string_view message)
{
    if (g_ErrorFlag) return;
    g_ErrorFlag = true;
    g_LastError = FormatCodeError(code, position, message);
}

void SetResourceNameLookup(TNameLookup lookup)
{
    g_ResourceLookup = lookup;
}

bool ResourceNameLookupInstalled()
{
    return g_ResourceLookup != nullptr;
}

// Precedence: the installed resource lookup, or script names mapped to their index when none is
// installed, then the built-in constants from FindConstant.
bool LookupConstantName(std::string_view name, RValue& out)
{
    if (g_ResourceLookup) {
        if (g_ResourceLookup(name, out)) return true;
    } else {
        int32_t s = ScriptIndex(name);
        if (s >= 0) {
            out = RValue(double(s));
            return true;
        }
    }
    return FindConstant(name, out);
}

// The X-macro expands to one case returning each node kind's own name. "?" covers values outside
// the enumeration.
const char* NodeKindName(ENodeKind kind)
{
    switch (kind) {
#define ORVANA_NODE_KIND_NAME(name, meaning) \
    case ENodeKind::name:                    \
        return #name;
        ORVANA_NODE_KINDS(ORVANA_NODE_KIND_NAME)
#undef ORVANA_NODE_KIND_NAME
    }
    return "?";
}

// ---- Parser and post-pass ---------------------------------------------------------

class CCompiler {
  public:
    CCompiler(CCode& code, std::vector<RClassifiedToken>& tokens) : m_code(code), m_tokens(tokens) {}

    bool ParseProgram(RToken& root);
    bool ParseExpressionRoot(RToken& root);
    bool PostPass(RToken& node);

  private:
    // No bounds check. The classified list always ends with TK_END, and the parser checks for it
    // before moving on.
    const RClassifiedToken& Tok() const { return m_tokens[m_pos]; }
    int32_t Kind() const { return m_tokens[m_pos].kind; }
    // A negative position means the current token's position.
    bool Error(const char* message, int32_t position = -1)
    {
        ReportCodeError(m_code, position < 0 ? Tok().position : position, message);
        return false;
    }
    // Every successful Enter is matched by a decrement when its construct finishes. On failure the
    // compile is abandoned, so the count is never rebalanced.
    bool Enter()
    {
        if (++m_depth <= MAX_CODE_NESTING) return true;
        return Error("Code nested too deeply.");
    }
    void SkipSemicolons()
    {
        while (Kind() == TK_SEMICOLON) ++m_pos;
    }

    bool Statement(RToken& out);
    bool Block(RToken& out, int32_t end_kind, const char* missing);
    bool Expression(RToken& out);
    bool Level(int level, RToken& out);
    bool Unary(RToken& out);
    bool Postfix(RToken& out);
    bool Primary(RToken& out);
    bool Variable(RToken& out, RToken selector);
    bool Call(RToken& out);

    CCode& m_code;
    std::vector<RClassifiedToken>& m_tokens;
    // Index of the current token in m_tokens. Every parse function leaves it just after what it
    // consumed.
    size_t m_pos = 0;
    // Current nesting of statements, parentheses, unary operators, operator chains and call
    // arguments.
    int32_t m_depth = 0;
    // Filled by PostPass in the order the var statements are reached. The slot is the variable's
    // index in m_code.m_local_ids.
    std::unordered_map<int32_t, int32_t> m_locals;  // declared local id -> slot
};

namespace {

RToken MakeNode(ENodeKind kind, int32_t position, int32_t id = 0)
{
    RToken t;
    t.kind = kind;
    t.position = position;
    t.id = id;
    return t;
}

RToken MakeConstant(const RValue& value, int32_t position)
{
    RToken t = MakeNode(ENodeKind::Constant, position);
    t.value = value;
    return t;
}

// The node of a statement that starts with a keyword.
ENodeKind StatementKind(int32_t keyword)
{
    switch (keyword) {
        case TK_WHILE:
            return ENodeKind::While;
        case TK_WITH:
            return ENodeKind::With;
        case TK_REPEAT:
            return ENodeKind::Repeat;
        case TK_DO:
            return ENodeKind::Do;
        case TK_FOR:
            return ENodeKind::For;
        case TK_SWITCH:
            return ENodeKind::Switch;
        case TK_CASE:
            return ENodeKind::Case;
        case TK_DEFAULT:
            return ENodeKind::Default;
        case TK_EXIT:
            return ENodeKind::Exit;
        case TK_BREAK:
            return ENodeKind::Break;
        case TK_CONTINUE:
            return ENodeKind::Continue;
        case TK_RETURN:
            return ENodeKind::Return;
        case TK_VAR:
            return ENodeKind::Var;
        default:
            return ENodeKind::Globalvar;
    }
}

// Depends on the assignment token codes forming two contiguous runs: TK_ASSIGN to TK_DIV_ASSIGN,
// and TK_OR_ASSIGN to TK_XOR_ASSIGN.
bool IsAssignOperator(int32_t k)
{
    return (k >= TK_ASSIGN && k <= TK_DIV_ASSIGN) || (k >= TK_OR_ASSIGN && k <= TK_XOR_ASSIGN);
}

}  // namespace

// program -> [ "{" statement* "}" | statement* ] END
bool CCompiler::ParseProgram(RToken& root)
{
    // Code with no tokens compiles to an EmptyProgram node.
    if (Kind() == TK_END) {
        root = MakeNode(ENodeKind::EmptyProgram, Tok().position);
        return true;
    }
    // A program that opens with "{" is one block statement. Any token after its closing brace,
    // other than semicolons (which Statement skips), is an error.
    if (Kind() == TK_BEGIN) {
        if (!Statement(root)) return false;
        if (Kind() != TK_END) return Error("Program ends before end of the code.");
        return true;
    }
    // Otherwise the statements are collected under an implicit Block node at the first token's
    // position.
    root = MakeNode(ENodeKind::Block, Tok().position);
    while (Kind() != TK_END) {
        root.children.emplace_back();
        if (!Statement(root.children.back())) return false;
    }
    return true;
}

// expression_code -> [ expression ] END   (empty is the constant 0)
bool CCompiler::ParseExpressionRoot(RToken& root)
{
    if (Kind() == TK_END) {
        root = MakeConstant(RValue(0.0), Tok().position);
        return true;
    }
    return Expression(root);
}

// block_rest -> statement* end_kind   (after the opening symbol)
bool CCompiler::Block(RToken& out, int32_t end_kind, const char* missing)
{
    // Reaching TK_END before end_kind reports `missing`. The final ++m_pos consumes the closing
    // symbol.
    while (Kind() != end_kind) {
        if (Kind() == TK_END) return Error(missing);
        out.children.emplace_back();
        if (!Statement(out.children.back())) return false;
    }
    ++m_pos;
    return true;
}

// statement -> ( block | if | while | do | for | repeat | with | switch | case | default | exit
//              | break | continue | return | var | globalvar | call | assignment | ";" ) ";"*
bool CCompiler::Statement(RToken& out)
{
    if (!Enter()) return false;
    const int32_t kind = Kind();
    const int32_t at = Tok().position;
    if (kind == TK_END) return Error("Unexpected end of code reached.");
    ++m_pos;
    // Read after the keyword is consumed, so an `if` node's position is that of its condition's
    // first token.
    const int32_t next = Tok().position;  // statement nodes sit at the token after the keyword
    switch (kind) {
        case TK_BEGIN:  // block -> "{" statement* "}"
            out = MakeNode(ENodeKind::Block, next);
            if (!Block(out, TK_END_BLOCK, "Symbol } expected.")) return false;
            break;
        case TK_IF:  // if -> IF expression [THEN] statement [ELSE statement]
            out = MakeNode(ENodeKind::If, next);
            out.children.resize(2);
            if (!Expression(out.children[0])) return false;
            // `then`, and `do` in while and with, are optional: "if a b = 1" parses the same as
            // "if a then b = 1".
            if (Kind() == TK_THEN) ++m_pos;
            if (!Statement(out.children[1])) return false;
            if (Kind() == TK_ELSE) {
                ++m_pos;
                out.children.emplace_back();
                // The else branch is stored as a third child, so If nodes have 2 or 3 children.
                if (!Statement(out.children[2])) return false;
            }
            break;
        case TK_WHILE:  // while -> WHILE expression [DO] statement
        case TK_WITH:   // with -> WITH expression [DO] statement
            out = MakeNode(StatementKind(kind), next);
            out.children.resize(2);
            if (!Expression(out.children[0])) return false;
            if (Kind() == TK_DO) ++m_pos;
            if (!Statement(out.children[1])) return false;
            break;
        case TK_REPEAT:  // repeat -> REPEAT expression statement
            out = MakeNode(StatementKind(kind), next);
            out.children.resize(2);
            if (!Expression(out.children[0]) || !Statement(out.children[1])) return false;
            break;
        case TK_DO:  // do -> DO statement UNTIL expression
            out = MakeNode(StatementKind(kind), next);
            out.children.resize(2);
            if (!Statement(out.children[0])) return false;
            if (Kind() != TK_UNTIL) return Error("Keyword until expected.");
            ++m_pos;
            if (!Expression(out.children[1])) return false;
            break;
        case TK_FOR:  // for -> FOR "(" statement [";"] expression [";"] statement ")" statement
            out = MakeNode(StatementKind(kind), next);
            // Children: init statement, condition, step statement, body. The semicolons between
            // the first three are optional.
            out.children.resize(4);
            if (Kind() != TK_OPEN) return Error("Symbol ( expected.");
            ++m_pos;
            if (!Statement(out.children[0])) return false;
            if (Kind() == TK_SEMICOLON) ++m_pos;
            if (!Expression(out.children[1])) return false;
            if (Kind() == TK_SEMICOLON) ++m_pos;
            if (!Statement(out.children[2])) return false;
            if (Kind() != TK_CLOSE) return Error("Symbol ) expected.");
            ++m_pos;
            if (!Statement(out.children[3])) return false;
            break;
        case TK_SWITCH:  // switch -> SWITCH expression "{" statement* "}"
            out = MakeNode(StatementKind(kind), next);
            out.children.resize(1);
            if (!Expression(out.children[0])) return false;
            if (Kind() != TK_BEGIN) return Error("Symbol { expected.");
            ++m_pos;
            // The switch value is children[0]. The statements inside the braces, case and default
            // labels included, follow as ordinary children in source order.
            if (!Block(out, TK_END_BLOCK, "Symbol } expected.")) return false;
            break;
        case TK_CASE:  // case -> CASE expression ":"
            out = MakeNode(StatementKind(kind), next);
            out.children.resize(1);
            if (!Expression(out.children[0])) return false;
            if (Kind() != TK_COLON) return Error("Symbol : expected.");
            ++m_pos;
            break;
        case TK_DEFAULT:  // default -> DEFAULT ":"
            out = MakeNode(StatementKind(kind), next);
            if (Kind() != TK_COLON) return Error("Symbol : expected.");
            ++m_pos;
            break;
        case TK_EXIT:
        case TK_BREAK:
        case TK_CONTINUE:
            out = MakeNode(StatementKind(kind), next);
            break;
        case TK_RETURN:  // return -> RETURN expression
            out = MakeNode(StatementKind(kind), next);
            out.children.resize(1);
            if (!Expression(out.children[0])) return false;
            break;
        case TK_VAR:        // var -> VAR { NAME [","] }
        case TK_GLOBALVAR:  // globalvar -> GLOBALVAR { NAME [","] }
            out = MakeNode(StatementKind(kind), next);
            // Collects names while they classify as variables. A name that is a constant or
            // callable ends the list without an error, and the commas are optional.
            while (Kind() == TK_VARIABLE) {
                // Ids below USER_VARIABLE_BASE are built-in variables and cannot be declared.
                if (Tok().id < USER_VARIABLE_BASE) return Error("Cannot redeclare a builtin variable.");
                // Each declared name becomes a Constant 0 child whose id carries the variable id.
                // PostPass reads these ids.
                RToken c = MakeConstant(RValue(0.0), Tok().position);
                c.id = Tok().id;
                out.children.push_back(std::move(c));
                ++m_pos;
                if (Kind() == TK_COMMA) ++m_pos;
            }
            break;
        case TK_FUNCTION:
            // Steps back so that Call sees the function token itself.
            --m_pos;
            if (!Call(out)) return false;
            break;
        case TK_SEMICOLON:
            // A lone ";" is an EmptyStatement at its own position.
            out = MakeNode(ENodeKind::EmptyStatement, at);
            break;
        default: {  // assignment -> postfix ( "=" | ":=" | "+=" | "-=" | "*=" | "/=" | "|=" | "&=" | "^=" )
                    // expression
            --m_pos;
            RToken target;
            if (!Postfix(target)) return false;
            // Rejects targets such as calls, constants or parenthesized expressions. Fixed forms
            // do not exist yet, because PostPass runs after parsing.
            if (target.kind != ENodeKind::Variable) return Error("Variable name expected.", at);
            if (!IsAssignOperator(Kind())) return Error("Assignment operator expected.");
            // The Assign node's id keeps the operator token kind, so "=" and ":=" both give
            // TK_ASSIGN.
            out = MakeNode(ENodeKind::Assign, at, Kind());
            ++m_pos;
            out.children.resize(2);
            out.children[0] = std::move(target);
            if (!Expression(out.children[1])) return false;
            break;
        }
    }
    // Trailing semicolons belong to the statement, and the statement's Enter is undone only after
    // them.
    SkipSemicolons();
    --m_depth;
    return true;
}

// expression -> level1
bool CCompiler::Expression(RToken& out)
{
    return Level(1, out);
}

namespace {

// Level 2 accepts TK_ASSIGN, so a lone "=" inside an expression compares. The OP_LT..OP_GT range
// relies on the comparison token codes being contiguous.
bool OperatorAtLevel(int level, int32_t k)
{
    switch (level) {
        case 1:
            return k == OP_AND || k == OP_OR || k == OP_XOR;
        case 2:
            return k == TK_ASSIGN || (k >= OP_LT && k <= OP_GT);
        case 3:
            return k == OP_BITOR || k == OP_BITAND || k == OP_BITXOR;
        case 4:
            return k == OP_SHL || k == OP_SHR;
        case 5:
            return k == OP_ADD || k == OP_SUB;
        default:
            return k == OP_MUL || k == OP_DIV || k == OP_IDIV || k == OP_MOD;
    }
}

}  // namespace

// levelN -> levelN+1 { opN levelN+1 }   (1: && || ^^, 2: comparisons, 3: | & ^, 4: << >>,
//                                        5: + -, 6: * / div mod; level 7 is unary)
bool CCompiler::Level(int level, RToken& out)
{
    // Levels 1 to 6 each parse the next tighter level on both sides. Level 7 is unary.
    if (level > 6) return Unary(out);
    if (!Level(level + 1, out)) return false;
    // Restored after the loop, so only the operators of one chain add up against the limit, not
    // the expression as a whole.
    const int32_t saved = m_depth;
    while (OperatorAtLevel(level, Kind())) {
        // A long chain nests to the left; it counts against the nesting limit.
        if (!Enter()) return false;
        // Left-associative: "a - b - c" builds Binary(-, Binary(-, a, b), c). The node sits at its
        // left operand's position.
        RToken node = MakeNode(ENodeKind::Binary, out.position, Kind() == OP_EQ ? OP_EQ : Kind());
        ++m_pos;
        node.children.resize(2);
        node.children[0] = std::move(out);
        if (!Level(level + 1, node.children[1])) return false;
        out = std::move(node);
    }
    m_depth = saved;
    return true;
}

// unary -> ( "!" | "-" | "+" | "~" ) unary | postfix
bool CCompiler::Unary(RToken& out)
{
    // Prefix operators nest right to left: "- ! x" is Unary(-, Unary(!, x)). Each one counts
    // against the nesting limit.
    const int32_t k = Kind();
    if (k == OP_NOT || k == OP_SUB || k == OP_ADD || k == OP_BITNOT) {
        if (!Enter()) return false;
        out = MakeNode(ENodeKind::Unary, Tok().position, k);
        ++m_pos;
        out.children.resize(1);
        if (!Unary(out.children[0])) return false;
        --m_depth;
        return true;
    }
    return Postfix(out);
}

// postfix -> primary { "." variable }
bool CCompiler::Postfix(RToken& out)
{
    if (!Primary(out)) return false;
    // Each ".name" wraps what came before as the selector of a new Variable node. "a.b.c" thus
    // reads c of the instance given by a.b.
    while (Kind() == TK_DOT) {
        ++m_pos;
        if (Kind() != TK_VARIABLE) return Error("Variable name expected.");
        RToken selector = std::move(out);
        if (!Variable(out, std::move(selector))) return false;
    }
    return true;
}

// primary -> "(" expression ")" | constant | call | variable
bool CCompiler::Primary(RToken& out)
{
    switch (Kind()) {
        case TK_OPEN: {
            if (!Enter()) return false;
            ++m_pos;
            if (!Expression(out)) return false;
            if (Kind() != TK_CLOSE) return Error("Symbol ) expected.");
            ++m_pos;
            --m_depth;
            return true;
        }
        case TK_CONSTANT:
            out = MakeConstant(Tok().value, Tok().position);
            ++m_pos;
            return true;
        case TK_FUNCTION:
            return Call(out);
        case TK_VARIABLE:
            // A plain name gets a Constant selector holding SELECT_UNQUALIFIED. PostPass may turn
            // it into a local or fixed access.
            return Variable(out, MakeConstant(RValue(double(SELECT_UNQUALIFIED)), Tok().position));
        default:
            return Error("Unexpected symbol in expression.");
    }
}

// variable -> NAME [ "[" expression [ "," expression ] "]" ]
bool CCompiler::Variable(RToken& out, RToken selector)
{
    // children[0] is always the selector. Up to two index expressions follow, so an array access
    // has 2 or 3 children.
    out = MakeNode(ENodeKind::Variable, Tok().position, Tok().id);
    ++m_pos;
    out.children.push_back(std::move(selector));
    if (Kind() != TK_OPEN_INDEX) return true;
    ++m_pos;
    for (;;) {
        // Checked before each further index: a third expression in "a[1,2,3]" is rejected when its
        // comma is reached.
        if (out.children.size() == 3) return Error("Only 1- and 2-dimensional arrays are supported.");
        out.children.emplace_back();
        if (!Expression(out.children.back())) return false;
        if (Kind() == TK_CLOSE_INDEX) break;
        if (Kind() == TK_END) return Error("Symbol ] expected.");
        if (Kind() != TK_COMMA) return Error("Symbol , or ] expected.");
        ++m_pos;
    }
    ++m_pos;
    return true;
}

// call -> FUNCTION "(" [ expression { "," expression } ] ")"
bool CCompiler::Call(RToken& out)
{
    const int32_t at = Tok().position;
    out = MakeNode(ENodeKind::Call, at, Tok().id);
    ++m_pos;
    if (Kind() != TK_OPEN) return Error("Symbol ( expected.");
    ++m_pos;
    // Catches "f(" at the end of the code with a clearer message than the expression parser would
    // give.
    if (Kind() == TK_END) return Error("Symbol ) expected.");
    if (Kind() != TK_CLOSE) {
        for (;;) {
            if (!Enter()) return false;
            RToken arg;
            if (!Expression(arg)) return false;
            --m_depth;
            out.children.push_back(std::move(arg));
            if (Kind() == TK_CLOSE) break;
            if (Kind() != TK_COMMA) return Error("Symbol , or ) expected.");
            ++m_pos;
        }
    }
    ++m_pos;
    // An ArgumentCount of -1 accepts any number of arguments up to MAX_ARGUMENTS. Any other value
    // must match exactly. The error points at the function name.
    const int32_t count = ArgumentCount(out.id);
    const int32_t given = int32_t(out.children.size());
    if (given > MAX_ARGUMENTS || (count != -1 && count != given))
        return Error("Wrong number of arguments to function or script.", at);
    return true;
}

// Children are processed before their parent, so folding cascades. In "1 + 2 * 3", 2*3 becomes the
// constant 6, then 1+6 becomes 7. Locals are numbered in the order the walk meets var statements,
// so a use reached before the var statement that declares it keeps its unqualified selector.
bool CCompiler::PostPass(RToken& node)
{
    for (RToken& c : node.children)
        if (!PostPass(c)) return false;
    switch (node.kind) {
        case ENodeKind::Var:
            for (const RToken& c : node.children)
                if (!m_locals.count(c.id)) {
                    // The first declaration of a name gets the next slot. Repeated declarations
                    // reuse it.
                    m_locals[c.id] = int32_t(m_code.m_local_ids.size());
                    m_code.m_local_ids.push_back(c.id);
                }
            return true;
        case ENodeKind::Variable: {
            RToken& sel = node.children[0];
            // Only constant selectors are resolved here. An expression selector, as in "(a).x", is
            // left for run time.
            if (sel.kind != ENodeKind::Constant) return true;
            if (sel.value.IsReal() &&
                (sel.value.real == double(SELECT_UNQUALIFIED) || sel.value.real == double(SELECT_LOCAL))) {
                auto it = m_locals.find(node.id);
                if (it != m_locals.end()) {
                    sel.value.real = SELECT_LOCAL;
                    node.slot = it->second;
                }
            }
            // Indexed accesses stay general Variable nodes.
            if (node.children.size() > 1) return true;
            // A constant selector that is not real (for example a string before the dot) cannot
            // name an instance.
            if (!sel.value.IsReal()) return Error("Left hand side must be a real value.", node.position);
            // A plain access with a constant selector gets the selector as an integer fixed at
            // compile time. Fractions are rounded by RoundToInt32.
            node.kind = ENodeKind::FixedVariable;
            node.selector = RoundToInt32(sel.value.real);
            return true;
        }
        case ENodeKind::Unary:
            if (node.children[0].kind != ENodeKind::Constant) return true;
            {
                RValue v = node.children[0].value;
                // A failing constant operation reports its error during compilation and aborts it.
                if (!UnaryOperation(node.id, m_code, node.children[0].position, v)) return false;
                node = MakeConstant(v, node.position);
            }
            return true;
        case ENodeKind::Binary:
            if (node.children[0].kind != ENodeKind::Constant || node.children[1].kind != ENodeKind::Constant)
                return true;
            {
                RValue v = node.children[0].value;
                // The result replaces the left value in v. Errors are reported at the right
                // operand's position.
                if (!BinaryOperation(node.id, m_code, node.children[1].position, v, node.children[1].value))
                    return false;
                node = MakeConstant(v, node.position);
            }
            return true;
        default:
            return true;
    }
}

// ---- CCode ----------------------------------------------------------------------

void CCode::SetText(std::string text, bool is_expression)
{
    // Replacing the text drops the compiled tree and the locals, so Compile may be called again.
    m_text = std::move(text);
    m_kind = is_expression ? CODE_EXPRESSION : CODE_PROGRAM;
    m_compiled = false;
    m_root = RToken();
    m_local_ids.clear();
}

bool CCode::Compile()
{
    // Cleared first so that this compile's first error is the one recorded.
    ClearErrorFlag();
    if (m_compiled) {
        ReportCodeError(*this, 0, "Internal Error: Recompiling compiled code.");
        return false;
    }
    std::vector<RClassifiedToken> list;
    {
        std::vector<RRawToken> tokens;
        if (!CutTokens(*this, tokens)) return false;
        if (!ClassifyTokens(*this, tokens, list)) return false;
    }
    CCompiler compiler(*this, list);
    RToken root;
    m_local_ids.clear();
    bool ok = m_kind == CODE_PROGRAM ? compiler.ParseProgram(root) : compiler.ParseExpressionRoot(root);
    if (!ok || !compiler.PostPass(root)) {
        // A failed compile leaves no locals behind. m_root keeps its reset state from SetText.
        m_local_ids.clear();
        return false;
    }
    m_root = std::move(root);
    // An expression that folded entirely to one constant is stored as CODE_CONSTANT with its value
    // in m_constant.
    if (m_kind == CODE_EXPRESSION && m_root.kind == ENodeKind::Constant) {
        m_constant = m_root.value;
        m_kind = CODE_CONSTANT;
    }
    // The tree is prepared before m_compiled is set. A second Compile without a new SetText then
    // reports the recompile error.
    PrepareForExecution(*this);
    m_compiled = true;
    return true;
}
