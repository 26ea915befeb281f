#!/usr/bin/env bash
# Runs one game test: packs the text project in DIR, plays it with
#   orvana run --headless --fast --log --seed 1 --steps N GAME
# (N from DIR/steps, default 10) and compares standard output with DIR/expected.txt.
# A DIR/input.replay is played as the game's input (--replay).
set -u
orvana=$(realpath "$1")
dir=$(realpath "$2")
steps=10
[ -f "$dir/steps" ] && steps=$(tr -d '[:space:]' <"$dir/steps")
replay=()
[ -f "$dir/input.replay" ] && replay=(--replay "$dir/input.replay")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! "$orvana" pack "$dir" -o "$work/game" -q; then
  echo "pack failed"; exit 1
fi
(cd "$work" && "$orvana" run --headless --fast --log --seed 1 --steps "$steps" "${replay[@]}" "$work/game") \
  >"$work/out" 2>"$work/err"
status=$?
if ! diff -u "$dir/expected.txt" <(tr -d '\r' <"$work/out"); then
  echo "standard output differs from expected.txt (- expected, + actual)"; exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "run exited $status"; cat "$work/err"; exit 1
fi
exit 0
