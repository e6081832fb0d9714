#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one for a bounded time.
#
#   fuzz/run.sh [seconds-per-target]      (default 12: about a minute and a half for the seven targets)
#   FUZZ_SECONDS=600 fuzz/run.sh          (longer runs on demand; overrides the argument)
#   FUZZ_TARGETS="fuzz_records" fuzz/run.sh   (a subset)
#   FUZZ_FORK=4 fuzz/run.sh               (libFuzzer -fork=4: four worker processes per target)
#   FUZZ_KEEP=1 fuzz/run.sh               (keep the temporary folder with the grown corpora)
#
# Every target starts from a copy of its seed corpus (fuzz/corpus/<target>/) in a temporary
# folder; nothing is written into the repository outside build-fuzz/. A finding (a crash file,
# a sanitizer report, a timeout, any non-zero libFuzzer exit) makes the script exit non-zero;
# the reproducer and the log are kept in the temporary folder, whose path is printed.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-${1:-12}}
targets=${FUZZ_TARGETS:-"fuzz_int_field fuzz_char_field fuzz_list_values fuzz_records fuzz_whole_run fuzz_export_walk fuzz_gdal_driver"}
build=${FUZZ_BUILD:-$repo/build-fuzz}
fork=${FUZZ_FORK:-0}

if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "fuzz/run.sh: seconds per target must be a positive integer, not '$seconds'" >&2
  exit 2
fi

# clang with libFuzzer: install it when it is missing (Debian packages).
can_fuzz() {
  command -v clang++ >/dev/null 2>&1 || return 1
  local probe
  probe=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$probe/probe.cc"
  clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cc" -o "$probe/probe" >/dev/null 2>&1
  local status=$?
  rm -rf "$probe"
  return $status
}
if ! can_fuzz; then
  echo "== installing clang and libclang-rt-14-dev"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo -n"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q </dev/null
  $sudo apt-get install -y -q --no-install-recommends clang libclang-rt-14-dev </dev/null
  can_fuzz || { echo "fuzz/run.sh: clang cannot build libFuzzer targets" >&2; exit 2; }
fi
command -v cmake >/dev/null || { echo "fuzz/run.sh: cmake is missing" >&2; exit 2; }

echo "== building the fuzz targets in $build"
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRAILCONV_FUZZ=ON -DRAILCONV_TESTS=OFF -DRAILCONV_BENCH=OFF >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 2; }
# shellcheck disable=SC2086
cmake --build "$build" -j "$(nproc)" --target $targets </dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/railconv-fuzz.XXXXXX")
export TMPDIR=$work/tmp  # the whole-run target makes its run folders here
mkdir -p "$TMPDIR"
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

failed=()
summary=()
for target in $targets; do
  corpus=$work/$target/corpus
  artifacts=$work/$target/findings
  mkdir -p "$corpus" "$artifacts"
  if [ -d "$repo/fuzz/corpus/$target" ]; then cp -R "$repo/fuzz/corpus/$target/." "$corpus/"; fi
  log=$work/$target/log.txt
  options=(-max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096
           -print_final_stats=1 -artifact_prefix="$artifacts/")
  [ "$fork" -gt 0 ] && options+=(-fork="$fork" -ignore_crashes=0)
  echo "== $target: $seconds s"
  status=0
  (cd "$work/$target" && "$build/fuzz/$target" "${options[@]}" "$corpus" </dev/null >"$log" 2>&1) ||
    status=$?
  stats=$(grep -aE '^#[0-9]+' "$log" | tail -n 1 || true)
  executions=$(grep -aoE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' | tail -n 1 || true)
  [ -n "$executions" ] || executions=$(sed -nE 's/^#([0-9]+).*/\1/p' <<<"$stats")
  files=$(find "$corpus" -type f | wc -l)
  crashes=$(find "$artifacts" -type f | wc -l)
  echo "   last stats: ${stats:-none}"
  line="$target: ${executions:-?} executions, corpus $files files"
  if [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    line="$line, FINDING (libFuzzer exit $status, $crashes reproducer(s) in $artifacts)"
    failed+=("$target")
    grep -aE 'FINDING|ERROR|SUMMARY|Test unit written|runtime error' "$log" | head -n 20 | sed 's/^/   /'
    echo "   log: $log"
  fi
  summary+=("$line")
done

echo "== summary ($seconds s per target)"
printf '  %s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]}; reproducers and logs kept in $work" >&2
  exit 1
fi
if [ "${FUZZ_KEEP:-0}" = 1 ]; then
  echo "corpora kept in $work"
else
  rm -rf "$work"
fi
echo "no findings"
