#!/usr/bin/env bash
# The project's one entry point: ./do setup | build | test | demo | bench | format | fuzz
set -euo pipefail
cd "$(dirname "$0")"

# Debian packages the build and the tests use; `setup` installs the missing ones.
PACKAGES=(g++ cmake ninja-build ccache pkg-config zlib1g-dev libsdl2-dev libx11-dev libepoxy-dev
          libpng-dev libgif-dev libjpeg62-turbo-dev libgl1-mesa-dri libegl-mesa0
          libgtest-dev libgmock-dev libtomlplusplus-dev libpugixml-dev
          libfreetype-dev libfontconfig-dev fonts-liberation fonts-dejavu-core libsqlite3-dev libenet-dev
          libffi-dev libimgui-dev libopenal-dev libsndfile1-dev libfluidsynth-dev timgm6mb-soundfont libmpv-dev
          libreadline-dev
          clang-format)
BENCH_PACKAGES=(lua5.4 love xvfb sndfile-programs fluidsynth time)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
FUZZ_BUILD=build-fuzz
BUILD=build
ASAN_BUILD=build-asan
JOBS=$(nproc)
# Let a fresh clone in another folder reuse the compiler cache of earlier builds.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "setup: installing ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

configure() { # DIR [cmake options...]
  local dir=$1; shift
  [ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

cmd_setup() { install_packages "${PACKAGES[@]}"; }

# CI builds with warnings as errors, so a new warning cannot land.
WERROR=()
[ -n "${CI:-}" ] && WERROR=(-DORVANA_WERROR=ON)

cmd_build() {
  cmd_setup
  configure "$BUILD" "${WERROR[@]}"
  cmake --build "$BUILD" -j "$JOBS"
}

# Tests whose subjects read outside input (game files, streams, pictures, replay
# files, sprite and path records) or run script code also run under
# AddressSanitizer and UBSan, in a build of their own. The script suites'
# prefix also takes in the script tests (tests/script/*.txt), which then run
# the sanitized `orvana eval`.
SANITIZED_SUITES=(common runner graphics world world_resources stdlib io resources script script_core script_runtime sound net extension)
# Game tests run the sanitized `orvana` itself on every game of tests/games; the
# fuzz tests feed every reader its seeds and past findings (tests/fuzz).
SANITIZED_COMMAND_TESTS=(games fuzz)

# The C++ sources that .clang-format governs.
format_files() { git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.c' 'bench/*.h'; }

cmd_format() {
  cmd_setup
  format_files | xargs clang-format -i
}

check_format() {
  if ! format_files | xargs clang-format --dry-run --Werror 2>/tmp/orvana-format.$$; then
    head -20 /tmp/orvana-format.$$ >&2; rm -f /tmp/orvana-format.$$
    echo "test: files are not formatted; run ./do format" >&2
    return 1
  fi
  rm -f /tmp/orvana-format.$$
}

cmd_test() {
  cmd_build
  check_format
  (cd "$BUILD" && ctest -j "$JOBS" --output-on-failure)
  configure "$ASAN_BUILD" -DORVANA_SANITIZE=ON
  local targets=() pattern=""
  for s in "${SANITIZED_SUITES[@]}"; do
    [ -d "tests/$s" ] || continue
    # A folder of script tests alone has no test program to build.
    if compgen -G "tests/$s/*.cpp" >/dev/null; then targets+=("test_$s"); fi
    pattern+="${pattern:+|}^$s\\."
  done
  for s in "${SANITIZED_COMMAND_TESTS[@]}"; do
    if [ -d "tests/$s" ]; then pattern+="${pattern:+|}^$s\\."; fi
  done
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$ASAN_BUILD" -j "$JOBS" --target orvana fuzz_driver "${targets[@]}"
    # Leaks of system libraries that are not ours are listed in tests/sanitizer/lsan.supp.
    local suppressions="$PWD/tests/sanitizer/lsan.supp"
    (cd "$ASAN_BUILD" && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0" \
      ctest -j "$JOBS" --output-on-failure -R "$pattern")
  fi
}

cmd_demo() {
  cmd_build
  local game="$BUILD/gem_cave"
  "$BUILD/orvana" pack examples/demo -o "$game" --quiet
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "demo: playing $game (arrows move, Space or a click throws a spark, Esc ends)"
    "$game"
    return
  fi
  # No display: play the recorded first ten seconds off screen and keep the last frame.
  local shot="$PWD/$BUILD/gem_cave.png"
  "$BUILD/orvana" run --headless --fast --seed 1 --steps 300 --replay examples/demo/demo.replay \
    --screenshot "300:$shot" "$game"
  echo "demo: no display, so the game played ten seconds from examples/demo/demo.replay head-less"
  echo "demo: the last frame is in $shot"
}

cmd_bench() {
  install_packages "${BENCH_PACKAGES[@]}"
  cmd_build
  if [ -x bench/run ]; then bench/run "$BUILD/orvana"; else echo "bench: no benchmarks yet"; fi
}

# ./do fuzz [TARGET] [SECONDS]: runs one fuzz target (or each in turn) with
# libFuzzer for SECONDS (default 60) in a clang build of its own. Each target's
# corpus grows in build-fuzz/corpus/TARGET from its seeds; what crashes is kept
# in build-fuzz/findings/TARGET (copy it to tests/fuzz/findings/TARGET once fixed,
# so that ./do test replays it).
cmd_fuzz() {
  local only=${1:-} seconds=${2:-60}
  install_packages "${PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
  configure "$FUZZ_BUILD" -DORVANA_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  local targets
  read -r -a targets <<<"$(sed -n 's/^set(ORVANA_FUZZ_TARGETS \(.*\))$/\1/p' cmake/Fuzz.cmake)"
  if [ -n "$only" ]; then
    [[ " ${targets[*]} " == *" $only "* ]] || { echo "fuzz: no target '$only' (${targets[*]})" >&2; exit 2; }
    targets=("$only")
  fi
  cmake --build "$FUZZ_BUILD" -j "$JOBS" --target "${targets[@]/#/fuzz_}"
  for t in "${targets[@]}"; do
    local corpus="$FUZZ_BUILD/corpus/$t" findings="$FUZZ_BUILD/findings/$t"
    mkdir -p "$corpus" "$findings"
    while read -r seed; do
      [ -z "$seed" ] && continue
      if [ -d "$seed" ]; then cp -n "$seed"/* "$corpus/" 2>/dev/null || true; else cp -n "$seed" "$corpus/$(echo "$seed" | md5sum | cut -c1-12)-$(basename "$seed")"; fi
    done <"$FUZZ_BUILD/fuzz-seeds/$t.txt"
    echo "fuzz: $t for $seconds s"
    local dict=()
    [ -f "tests/fuzz/dict/$t.dict" ] && dict=(-dict="$PWD/tests/fuzz/dict/$t.dict")
    (cd "$findings" && ASAN_OPTIONS=detect_leaks=1 "../../fuzz_$t" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=4096 -print_final_stats=1 "${dict[@]}" "../../corpus/$t") 2>&1 | grep -E "^(stat::|#[0-9]+.*DONE|==|SUMMARY|artifact)" || true
  done
}

case "${1:-}" in
  setup|build|test|demo|bench|format) "cmd_$1" ;;
  fuzz) shift; cmd_fuzz "$@" ;;
  *) echo "usage: ./do setup | build | test | demo | bench | format | fuzz [TARGET] [SECONDS]" >&2; exit 2 ;;
esac
