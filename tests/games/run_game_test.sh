#!/usr/bin/env bash
# Runs one game test: packs the text project in DIR, plays it with
#   orvana run --headless --fast --log --seed 1 --steps N GAME
# (N from DIR/steps, default 10) and compares standard output with DIR/expected.txt.
# A DIR/input.replay is played as the game's input (--replay).
# A DIR/options file holds more options for the run, separated by blanks.
# A DIR/answers file answers the game's dialogs (--answers, see docs/dialogs.md).
# A DIR/debug.script drives the debug window's operations (--debug-script, see docs/debugging.md).
# A DIR/status file holds the exit status the run must end with (default 0; 1 for a
# game that a fatal error ends).
# A DIR/pack_options file holds more options for `orvana pack` (--allow-errors for a
# project that `orvana check` finds problems in).
# A DIR/project file names another folder (relative to DIR) whose project is played, so
# that an example is tested where it lives.
# Each DIR/screens/STEP.png is the frame the game must show after step STEP: the run
# saves that frame (--screenshot) and `orvana compare` checks it against the
# stored picture; on a mismatch the frame and a picture of the differences are kept
# in games-diff/NAME/ under the current folder.
# A DIR/memory_limit file holds the kilobytes of data memory the run may take
# (`ulimit -d`); the address sanitizer cannot run under such a limit, so there the
# test is skipped (status 77).
# A DIR/audio.checks makes the run write its sound (--audio-out) and AUDIO_CHECK
# (audio_check) measures it against the limits there.
set -u
orvana=$(realpath "$1")
dir=$(realpath "$2")
audio_check=${3:+$(realpath "$3")}
steps=10
[ -f "$dir/steps" ] && steps=$(tr -d '[:space:]' <"$dir/steps")
replay=()
[ -f "$dir/input.replay" ] && replay=(--replay "$dir/input.replay")
options=()
[ -f "$dir/options" ] && read -r -a options <"$dir/options"
[ -f "$dir/answers" ] && replay+=(--answers "$dir/answers")
[ -f "$dir/debug.script" ] && replay+=(--debug-script "$dir/debug.script")
expected_status=0
[ -f "$dir/status" ] && expected_status=$(tr -d '[:space:]' <"$dir/status")
pack_options=()
[ -f "$dir/pack_options" ] && read -r -a pack_options <"$dir/pack_options"

memory_limit=unlimited
if [ -f "$dir/memory_limit" ]; then
  memory_limit=$(tr -d '[:space:]' <"$dir/memory_limit")
  if grep -q __asan_init "$orvana"; then
    echo "skipped: a memory limit does not work under the address sanitizer"; exit 77
  fi
fi

project=$dir
[ -f "$dir/project" ] && project=$(realpath "$dir/$(tr -d '\n' <"$dir/project")")

work=$(mktemp -d)
# The registry and the drive folders of the game stay inside the run, never the real home.
export ORVANA_REGISTRY="$work/registry.db" XDG_DATA_HOME="$work/data"
trap 'rm -rf "$work"' EXIT
if ! "$orvana" pack "$project" -o "$work/game" -q "${pack_options[@]}"; then
  echo "pack failed"; exit 1
fi
shots=()
for golden in "$dir"/screens/*.png; do
  [ -e "$golden" ] || continue
  step=$(basename "$golden" .png)
  shots+=(--screenshot "$step:$work/shot-$step.png")
done
audio=()
[ -f "$dir/audio.checks" ] && audio=(--audio-out "$work/audio.wav")
play() {
  (cd "$work" && ulimit -d "$memory_limit" && "$orvana" run --headless --fast --log --seed 1 --steps "$steps" "${replay[@]}" "${options[@]}" \
    "${shots[@]}" "${audio[@]}" "$work/game") >"$work/out" 2>"$work/err"
}
play
status=$?
# The leak checker itself sometimes crashes while it stops the graphics driver's
# threads at exit; that says nothing about the game, so such a run is played once more.
if [ "$status" -ne 0 ] && grep -q "LeakSanitizer has encountered a fatal error" "$work/err"; then
  echo "the leak checker crashed at exit; playing the game once more"
  play
  status=$?
fi
if ! diff -u "$dir/expected.txt" <(tr -d '\r' <"$work/out"); then
  echo "standard output differs from expected.txt (- expected, + actual)"; exit 1
fi
if [ "$status" -ne "$expected_status" ]; then
  echo "run exited $status, not $expected_status"; cat "$work/err"; exit 1
fi
failed=0
if [ -f "$dir/audio.checks" ]; then
  if [ -z "$audio_check" ]; then
    echo "no sound measurer given"; exit 1
  fi
  if ! "$audio_check" "$dir/audio.checks" "$work/audio.wav"; then
    mkdir -p "$PWD/games-diff/$(basename "$dir")"
    cp "$work/audio.wav" "$PWD/games-diff/$(basename "$dir")/audio.wav"
    echo "the sound differs from audio.checks; it is kept in games-diff/$(basename "$dir")/audio.wav"
    failed=1
  fi
fi
keep="$PWD/games-diff/$(basename "$dir")"
for golden in "$dir"/screens/*.png; do
  [ -e "$golden" ] || continue
  step=$(basename "$golden" .png)
  shot="$work/shot-$step.png"
  if [ ! -f "$shot" ]; then
    echo "no frame was saved after step $step"; cat "$work/err"; failed=1; continue
  fi
  mkdir -p "$keep"
  if ! "$orvana" compare "$golden" "$shot" --diff "$keep/$step.diff.png"; then
    cp "$shot" "$keep/$step.png"
    echo "the frame after step $step differs from screens/$step.png; it is kept as $keep/$step.png"
    failed=1
  fi
done
exit "$failed"
