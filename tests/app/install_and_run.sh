#!/usr/bin/env bash
# Installs railconv into a temporary prefix, checks the installed manual page, and runs the
# installed program: --version, a run over a tiny network with the console on a file, and the
# same run with the console on a pseudo-terminal (UTF-8 rows in a UTF-8 locale, Shift-JIS
# rows in the C locale).
# Usage: install_and_run.sh CMAKE BUILD_DIR VERSION
set -uo pipefail
cmake=$1
build=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$here/fixtures
page_source=$here/../../docs/railconv.1

# shellcheck source=SCRIPTDIR/../support/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
skip() { echo "SKIP: $*"; }

# -- install
prefix=$work/prefix
run_or_stop "$work/install.log" "cmake --install" "$cmake" --install "$build" --prefix "$prefix"
program=$prefix/bin/railconv
installed_page=$prefix/share/man/man1/railconv.1.gz
if [ ! -x "$program" ] || [ ! -f "$installed_page" ]; then
  echo "FAIL: the install did not give $program and $installed_page" >&2
  exit 1
fi
# The page is installed compressed, as man reads it; checked here as its text.
page=$work/railconv.1
gzip -dc "$installed_page" > "$page" || fail "the installed manual page is not gzip"
cmp -s "$page" "$page_source" || fail "the installed manual page differs from docs/railconv.1"
grep -q "^\.TH RAILCONV 1 [^ ]* \"railconv $version\"" "$page" ||
  fail "the manual page does not name version $version in its .TH line"

utf8_locale=
for candidate in C.UTF-8 C.utf8 en_US.UTF-8; do
  if [ "$(LC_ALL=$candidate locale charmap 2> /dev/null)" = "UTF-8" ]; then
    utf8_locale=$candidate
    break
  fi
done

# -- the manual page renders without warnings, in the C locale and in UTF-8
if command -v man > /dev/null && man --version > /dev/null 2>&1; then
  for locale in C $utf8_locale; do
    for width in 80 64; do
      if ! LC_ALL=$locale MANWIDTH=$width man --warnings -l "$page" > "$work/man.txt" 2> "$work/man.err"; then
        fail "man -l failed ($locale, width $width)"
      fi
      if [ -s "$work/man.err" ]; then
        fail "man -l warns ($locale, width $width): $(cat "$work/man.err")"
      fi
    done
    text=$(tr -s ' ' < "$work/man.txt")
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS INPUT "OUTPUT FILES" "EXIT STATUS" ENVIRONMENT FILES EXAMPLES; do
      grep -q "^$section\$" "$work/man.txt" || fail "the page ($locale) has no section $section"
    done
    # Every exit status, with its failure text or capacity row.
    while IFS='|' read -r status words; do
      grep -q "^ $status $words" <<< "$text" || fail "the page ($locale) lacks: $status $words"
    done << 'TABLE'
0|The run completed.
1|The run stopped at a capacity limit.
2|Usage error
9|permission to access file denied
10|cannot overwrite existing file
24|end-of-file during read
29|file not found
30|open failure
38|error during write
41|insufficient virtual memory
43|file name specification error
64|input conversion error
TABLE
    for row in "nlk over NNLK" "npk over NNPK" "nst over NNST" "nrt over NNRT" "npe over NNPE"; do
      grep -q "^ $row\$" <<< "$text" || fail "the page ($locale) lacks the capacity row $row"
    done
  done
  [ -n "$utf8_locale" ] || skip "no UTF-8 locale: the page was rendered in the C locale only"
else
  skip "man is not installed: the manual page was not rendered"
fi
if command -v groff > /dev/null; then
  for device in utf8 ascii; do
    warnings=$(groff -ww -man -z -T$device "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff -T$device warns: $warnings"
  done
fi

# -- the installed program
output=$("$program" --version)
status=$?
[ "$status" -eq 0 ] || fail "--version exit status $status"
[ "$output" = "railconv $version" ] || fail "--version printed '$output'"
"$program" --help > "$work/help.txt" 2> "$work/help.err" || fail "--help exit status $?"
grep -q '^Usage: railconv \[--file-names=locale|utf-8|shift-jis\] \[--\] \[RAILWAY_DATA_FILE\]$' "$work/help.txt" || fail "--help printed no usage"
[ -s "$work/help.err" ] && fail "--help wrote to standard error"
"$program" --rail > "$work/usage.out" 2> "$work/usage.err" < /dev/null
status=$?
[ "$status" -eq 2 ] || fail "an unknown option gave exit status $status, not 2"
[ -s "$work/usage.out" ] && fail "a usage error wrote to standard output"
grep -q "unrecognized argument '--rail'" "$work/usage.err" || fail "usage error text"

# A run in a fresh folder; $1 names the folder, the rest is the command that runs the program
# with standard input from the file "name".
run_in() {
  local folder=$work/$1
  shift
  mkdir -p "$folder"
  cp "$fixtures/tiny_network.txt" "$folder/"
  echo tiny_network.txt > "$folder/name"
  (cd "$folder" && "$@")
}
# Every file a run wrote, as "name: bytes" lines, so two runs' outputs can be compared.
outputs_of() {
  (cd "$work/$1" && for f in *; do
    case $f in name | console | tiny_network.txt) ;; *) printf '%s: ' "$f"; od -An -tx1 "$f" | tr -d '\n'; echo ;; esac
  done)
}

# The bytes of every file a run wrote, without the names, in a fixed order.
contents_of() {
  outputs_of "$1" | LC_ALL=C sed 's/^.*: //' | LC_ALL=C sort
}

# The console on a file, in a UTF-8 locale: the Shift-JIS transcript, unconverted.
LC_ALL=${utf8_locale:-C} run_in plain sh -c "exec '$program' < name > console"
status=$?
[ "$status" -eq 0 ] || fail "the run over the tiny network ended with status $status"
cmp -s "$work/plain/console" "$fixtures/tiny_network.console" ||
  fail "console on a file: not the Shift-JIS transcript"
[ "$(outputs_of plain | wc -l)" -eq 3 ] || fail "the run did not write 3 files: $(outputs_of plain | cut -c1-60)"

# The console on a pseudo-terminal; the terminal is raw, so its bytes arrive unchanged.
on_terminal() {
  script -qec "stty raw -echo; exec '$program' < name" /dev/null < /dev/null > console
}
if ! command -v script > /dev/null; then
  skip "script is not installed: the terminal runs were not made"
else
  export -f on_terminal
  export program
  if [ -n "$utf8_locale" ]; then
    for variable in LC_ALL LANG; do
      env -u LC_ALL -u LC_CTYPE -u LANG "$variable=$utf8_locale" bash -c "$(declare -f run_in); work='$work' fixtures='$fixtures' run_in terminal-$variable on_terminal"
      status=$?
      [ "$status" -eq 0 ] || fail "terminal run ($variable=$utf8_locale) ended with status $status"
      cmp -s "$work/terminal-$variable/console" "$fixtures/tiny_network.console.utf8" ||
        fail "terminal with $variable=$utf8_locale: the console is not the UTF-8 transcript"
      [ "$(outputs_of "terminal-$variable")" = "$(outputs_of plain)" ] ||
        fail "terminal with $variable=$utf8_locale: the files differ from those of the plain run"
    done
  else
    skip "no UTF-8 locale: the UTF-8 terminal run was not made"
  fi
  env -u LC_CTYPE -u LANG LC_ALL=C bash -c "$(declare -f run_in); work='$work' fixtures='$fixtures' run_in terminal-C on_terminal"
  status=$?
  [ "$status" -eq 0 ] || fail "terminal run (LC_ALL=C) ended with status $status"
  cmp -s "$work/terminal-C/console" "$fixtures/tiny_network.console" ||
    fail "terminal with LC_ALL=C: the console is not the Shift-JIS transcript"
  # The same files; only their names follow the locale.
  [ "$(contents_of terminal-C)" = "$(contents_of plain)" ] ||
    fail "terminal with LC_ALL=C: the files differ from those of the plain run"
  # 路線台帳（改）.txt in Shift-JIS
  [ -f "$work/terminal-C/$(printf '\x98\x48\x90\xfc\x91\xe4\x92\xa0\x81\x69\x89\xfc\x81\x6a.txt')" ] ||
    fail "terminal with LC_ALL=C: the ledger does not have its Shift-JIS name"
  if [ -n "$utf8_locale" ]; then
    # 路線台帳（改）.txt in UTF-8
    [ -f "$work/plain/$(printf '\xe8\xb7\xaf\xe7\xb7\x9a\xe5\x8f\xb0\xe5\xb8\xb3\xef\xbc\x88\xe6\x94\xb9\xef\xbc\x89.txt')" ] ||
      fail "run with LC_ALL=$utf8_locale: the ledger does not have its UTF-8 name"
  fi
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed into $prefix: manual page and program checked"
