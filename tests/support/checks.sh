# The frame of the tests' shell scripts, sourced after they read their arguments:
# - $work, a scratch folder, removed when the script ends (kept when KEEP_WORK is set, to look
#   into a failure);
# - fail MESSAGE: one failed check, told on standard error and counted in $failures, so that a
#   script goes on to its other checks and ends with status 1;
# - run_or_stop LOG WHAT COMMAND...: a step the rest stands on (an install, a package build),
#   its output in LOG; when it fails, LOG is shown and the script ends there with status 1.
# shellcheck shell=bash
work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
run_or_stop() {
  local log=$1 what=$2
  shift 2
  if ! "$@" > "$log" 2>&1; then
    cat "$log" >&2
    echo "FAIL: $what" >&2
    exit 1
  fi
}
