#!/usr/bin/env bash
# Runs one script test: `orvana eval -f FILE`, then compares
#   - standard output with the file's `// expect: TEXT` lines, in order, and
#   - the non-empty lines of standard error with its `// expect error: TEXT` lines, in order;
# a file with expected errors must make eval exit 1 (not a crash), one without must exit 0.
# A `// eval args: ARGS` line adds options (such as `--script NAME=FILE`); they and
# the program run from the test file's folder.
set -u
orvana=$(realpath "$1")
file=$2
cd "$(dirname "$file")" || exit 1
file=$(basename "$file")
read -r -a extra_args <<<"$(sed -n 's/.*\/\/ eval args: \?//p' "$file" | tr '\n' ' ')"

expected_out=$(sed -n 's/.*\/\/ expect: \?//p' "$file")
expected_err=$(sed -n 's/.*\/\/ expect error: \?//p' "$file")

out_file=$(mktemp); err_file=$(mktemp)
trap 'rm -f "$out_file" "$err_file"' EXIT
"$orvana" eval -f "$file" "${extra_args[@]}" >"$out_file" 2>"$err_file"
status=$?
actual_out=$(cat "$out_file")
actual_err=$(tr -d '\r' <"$err_file" | sed '/^[[:space:]]*$/d')

fail=0
if [ "$actual_out" != "$expected_out" ]; then
  echo "standard output differs (expected < > actual):"
  diff <(printf '%s\n' "$expected_out") <(printf '%s\n' "$actual_out")
  fail=1
fi
if [ "$actual_err" != "$expected_err" ]; then
  echo "error output differs (expected < > actual):"
  diff <(printf '%s\n' "$expected_err") <(printf '%s\n' "$actual_err")
  fail=1
fi
if [ -n "$expected_err" ] && [ "$status" -ne 1 ]; then
  echo "errors were expected, so eval should exit 1, but it exited $status"; fail=1
fi
if [ -z "$expected_err" ] && [ "$status" -ne 0 ]; then
  echo "eval exited $status"; fail=1
fi
exit $fail
