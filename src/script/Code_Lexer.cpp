/*
 * Turns source text into tokens in two passes. CutTokens scans characters, skips whitespace and
 * comments, and cuts names (checked against the keyword table), numbers, quoted strings,
 * two-character operators and single symbols, ending the list with TK_END. ClassifyTokens then
 * gives names meaning: a callable when a "(" follows, otherwise a named constant, otherwise a
 * variable id. It turns number and string literals into constant values. Either pass stops at its
 * first error, after ReportCodeError has recorded it.
 */
#include "script/Code_Lexer.h"

#include <cstring>

#include "script/Code_Main.h"
#include "script/Script_Main.h"
#include "script/Variable_Main.h"

namespace {

struct RWord {
    const char* text;
    int32_t kind;
};

// Matched against whole words with exact, case-sensitive comparison, so "Begin" stays a name.
// Several spellings share one kind, such as "and" with "&&".
const RWord kWords[] = {
    {"begin", TK_BEGIN},       {"end", TK_END_BLOCK},   {"if", TK_IF},         {"then", TK_THEN},
    {"else", TK_ELSE},         {"while", TK_WHILE},     {"do", TK_DO},         {"for", TK_FOR},
    {"until", TK_UNTIL},       {"repeat", TK_REPEAT},   {"exit", TK_EXIT},     {"break", TK_BREAK},
    {"continue", TK_CONTINUE}, {"with", TK_WITH},       {"return", TK_RETURN}, {"switch", TK_SWITCH},
    {"case", TK_CASE},         {"default", TK_DEFAULT}, {"var", TK_VAR},       {"globalvar", TK_GLOBALVAR},
    {"and", OP_AND},           {"or", OP_OR},           {"not", OP_NOT},       {"div", OP_IDIV},
    {"mod", OP_MOD},           {"xor", OP_XOR},
};

// Tried before the single-character table, so "<=" becomes OP_LE rather than "<" followed by "=".
// "<>" is a second spelling of "!=".
const RWord kPairs[] = {
    {":=", TK_ASSIGN},     {"+=", TK_ADD_ASSIGN}, {"-=", TK_SUB_ASSIGN}, {"*=", TK_MUL_ASSIGN},
    {"/=", TK_DIV_ASSIGN}, {"&&", OP_AND},        {"||", OP_OR},         {"<=", OP_LE},
    {"==", OP_EQ},         {"!=", OP_NE},         {"<>", OP_NE},         {">=", OP_GE},
    {"|=", TK_OR_ASSIGN},  {"&=", TK_AND_ASSIGN}, {"^=", TK_XOR_ASSIGN}, {"<<", OP_SHL},
    {">>", OP_SHR},        {"^^", OP_XOR},
};

// Every character not listed here gives TK_UNKNOWN, which CutTokens reports as "Unexpected
// symbol.".
int32_t SingleCharKind(char c)
{
    switch (c) {
        case '{':
            return TK_BEGIN;
        case '}':
            return TK_END_BLOCK;
        case '=':
            return TK_ASSIGN;
        case '(':
            return TK_OPEN;
        case ')':
            return TK_CLOSE;
        case '[':
            return TK_OPEN_INDEX;
        case ']':
            return TK_CLOSE_INDEX;
        case ';':
            return TK_SEMICOLON;
        case ':':
            return TK_COLON;
        case ',':
            return TK_COMMA;
        case '<':
            return OP_LT;
        case '>':
            return OP_GT;
        case '+':
            return OP_ADD;
        case '-':
            return OP_SUB;
        case '*':
            return OP_MUL;
        case '/':
            return OP_DIV;
        case '!':
            return OP_NOT;
        case '.':
            return TK_DOT;
        case '|':
            return OP_BITOR;
        case '&':
            return OP_BITAND;
        case '^':
            return OP_BITXOR;
        case '~':
            return OP_BITNOT;
        default:
            return TK_UNKNOWN;
    }
}

// The underscore counts as a letter, so names may start with it. Digits are accepted only after
// the first character.
bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Hex after a '$': "$1F" gives 1*16 + 15 = 31, and a bare "$" gives 0. Otherwise decimal: "12.5"
// gives 12 and then 5/10, so 12.5. Every '.' only switches on fraction mode, so digits after a
// later point keep dividing by growing powers of ten.
double NumberValue(const std::string& text)
{
    double v = 0.0;
    if (!text.empty() && text[0] == '$') {
        for (size_t i = 1; i < text.size(); ++i) {
            char c = text[i];
            // CutTokens passes only hex digits after '$'. Anything from 'a' upward is therefore a
            // lowercase a-f, and anything else that is not a digit is an uppercase A-F.
            int d = IsDigit(c) ? c - '0' : (c >= 'a' ? c - 'a' + 10 : c - 'A' + 10);
            v = v * 16 + d;
        }
        return v;
    }
    bool fraction = false;
    double scale = 1.0;  // 10^k for the k-th digit after the point
    for (char c : text) {
        if (c == '.') {
            fraction = true;
        } else if (fraction) {
            scale *= 10.0;
            v += (c - '0') / scale;
        } else {
            v = v * 10 + (c - '0');
        }
    }
    return v;
}

}  // namespace

bool CutTokens(const CCode& code, std::vector<RRawToken>& tokens)
{
    // The three padding spaces let the one-character lookahead `d` and the scans run past the last
    // real character without special cases. The end token's position therefore lies past the
    // source.
    const std::string text = code.Text() + "   ";
    const size_t n = text.size();
    size_t p = 0;  // 0-based here; positions in tokens are 1-based
    tokens.clear();
    for (;;) {
        while (p < n && (unsigned char)text[p] < 33) ++p;
        if (p >= n) {
            tokens.push_back({TK_END, "", int32_t(p + 1)});
            return true;
        }
        const char c = text[p];
        const char d = p + 1 < n ? text[p + 1] : '\0';
        if (c == '/' && d == '/') {
            // A line comment runs to the next CR or LF, and scanning resumes just after it. With
            // no break, it runs to the end.
            p = text.find_first_of("\r\n", p);
            p = p == std::string::npos ? n : p + 1;
            continue;
        }
        if (c == '/' && d == '*') {
            // An unclosed block comment swallows the rest of the text without an error.
            size_t e = text.find("*/", p + 2);
            p = e == std::string::npos ? n : e + 2;
            continue;
        }
        const size_t start = p;
        if (IsLetter(c)) {
            while (p < n && (IsLetter(text[p]) || IsDigit(text[p]))) ++p;
            std::string word = text.substr(start, p - start);
            int32_t kind = TK_NAME;
            for (const RWord& w : kWords)
                if (word == w.text) kind = w.kind;
            tokens.push_back({kind, std::move(word), int32_t(start + 1)});
            continue;
        }
        // A '.' counts as the start of a number only when a digit follows, as in ".5". Otherwise
        // it is cut as TK_DOT for member access.
        if (IsDigit(c) || c == '$' || (c == '.' && IsDigit(d))) {
            ++p;
            if (c == '$')
                while (p < n && IsHexDigit(text[p])) ++p;
            else
                while (p < n && (IsDigit(text[p]) || text[p] == '.')) ++p;
            tokens.push_back({TK_NUMBER, text.substr(start, p - start), int32_t(start + 1)});
            continue;
        }
        // A string has no escapes: it ends at the next occurrence of its own opening quote. So
        // "it's" is one string inside double quotes, but not inside single quotes.
        if (c == '"' || c == '\'') {
            size_t e = text.find(c, p + 1);
            // An unterminated string runs to the end of the source (not into the padding).
            if (e == std::string::npos) e = code.Text().size();
            // Keeps only the characters between the quotes. An empty or unterminated-at-end string
            // gives an empty text, not a negative length.
            tokens.push_back({TK_STRING, text.substr(p + 1, e > p + 1 ? e - p - 1 : 0), int32_t(start + 1)});
            // Capped at n, so an unterminated string leaves p at the end and the next round emits
            // TK_END.
            p = std::min(e + 1, n);
            continue;
        }
        int32_t kind = TK_UNKNOWN;
        for (const RWord& w : kPairs)
            if (c == w.text[0] && d == w.text[1]) kind = w.kind;
        if (kind != TK_UNKNOWN) {
            tokens.push_back({kind, text.substr(p, 2), int32_t(start + 1)});
            p += 2;
            continue;
        }
        kind = SingleCharKind(c);
        if (kind == TK_UNKNOWN) {
            // Positions in errors are 1-based: a stray '#' as the first character is reported at
            // position 1.
            ReportCodeError(code, int32_t(start + 1), "Unexpected symbol.");
            return false;
        }
        tokens.push_back({kind, std::string(1, c), int32_t(start + 1)});
        ++p;
    }
}

// Each raw token becomes exactly one classified token, in order, so positions and the final TK_END
// carry over unchanged.
bool ClassifyTokens(const CCode& code, const std::vector<RRawToken>& tokens,
                    std::vector<RClassifiedToken>& list)
{
    list.clear();
    list.reserve(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        const RRawToken& t = tokens[i];
        RClassifiedToken r;
        r.kind = t.kind;
        r.position = t.position;
        if (t.kind == TK_NAME) {
            // Any name directly followed by "(" is taken as a call. If no callable has that name,
            // the error is reported here, even if the name would otherwise be a constant or
            // variable.
            if (i + 1 < tokens.size() && tokens[i + 1].kind == TK_OPEN) {
                int32_t id = FindCallable(t.text);
                if (id < 0) {
                    ReportCodeError(code, t.position, "Unknown function or script: " + t.text);
                    return false;
                }
                r.kind = TK_FUNCTION;
                r.id = id;
            } else if (LookupConstantName(t.text, r.value)) {
                r.kind = TK_CONSTANT;
            } else {
                r.kind = TK_VARIABLE;
                // Every other name becomes a variable; VariableId supplies its numeric id.
                r.id = VariableId(t.text);
            }
        } else if (t.kind == TK_NUMBER) {
            r.kind = TK_CONSTANT;
            r.value = RValue(NumberValue(t.text));
        } else if (t.kind == TK_STRING) {
            r.kind = TK_CONSTANT;
            r.value = RValue(std::string_view(t.text));
        }
        list.push_back(std::move(r));
    }
    return true;
}
