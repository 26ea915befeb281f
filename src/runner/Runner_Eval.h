#pragma once

#include <string>
#include <vector>

class CInstance;
struct RValue;

// `orvana eval CODE` / `orvana eval -f FILE [--script NAME=FILE]...`: runs a
// program in an empty game with one fresh instance as self and other; `-f -`
// reads the program from standard input.
int CommandEval(const std::vector<std::string>& args);

// What `orvana eval` and `orvana repl` do with a piece of input, for `self`:
// input that compiles as statements runs as statements and prints only what it
// shows itself. Input that does not, but compiles as an expression (`1 + 2`,
// `x * 2;`), is an expression: its value is printed. `= EXPR` prints the value
// of an expression that would also be a statement (a lone call: `= sqrt(2)`).
// Errors are printed on standard error; false when one was.
bool RunEvalInput(const std::string& input, CInstance* self);

// How RunEvalInput prints a value: a real in the fewest digits that read back
// as the same number, a string in double quotes (single ones when it holds a ").
std::string FormatEvalValue(const RValue& value);

// Built-in functions, debug messages on standard output, errors on standard
// error (the program goes on after them), and the globals: what eval and the
// REPL run their code in.
void StartEvalSession();
