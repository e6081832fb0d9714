#!/usr/bin/env bash
# Installs into a temporary prefix and checks railconv-export there: its manual page renders
# without warnings and names every exit status, and the installed program exports a tiny
# network that ogrinfo then reads.
# Usage: install_and_export.sh CMAKE BUILD_DIR VERSION
set -uo pipefail
cmake=$1
build=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)
page_source=$here/../../docs/railconv-export.1
network=$here/../app/fixtures/tiny_network.txt

# shellcheck source=SCRIPTDIR/../support/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

prefix=$work/prefix
run_or_stop "$work/install.log" "cmake --install" "$cmake" --install "$build" --prefix "$prefix"
program=$prefix/bin/railconv-export
installed_page=$prefix/share/man/man1/railconv-export.1.gz
if [ ! -x "$program" ] || [ ! -f "$installed_page" ]; then
  echo "FAIL: the install did not give $program and $installed_page" >&2
  exit 1
fi
# The page is installed compressed, as man reads it; checked here as its text.
page=$work/railconv-export.1
gzip -dc "$installed_page" > "$page" || fail "the installed manual page is not gzip"
cmp -s "$page" "$page_source" || fail "the installed page differs from docs/railconv-export.1"
grep -q "^\.TH RAILCONV-EXPORT 1 [^ ]* \"railconv $version\"" "$page" ||
  fail "the manual page does not name version $version in its .TH line"

if command -v man > /dev/null && man --version > /dev/null 2>&1; then
  for locale in C C.UTF-8; do
    for width in 80 64; do
      LC_ALL=$locale MANWIDTH=$width man --warnings -l "$page" > "$work/man.txt" 2> "$work/man.err" ||
        fail "man -l failed ($locale, width $width)"
      [ -s "$work/man.err" ] && fail "man -l warns ($locale, width $width): $(cat "$work/man.err")"
    done
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS LAYERS FORMATS OUTPUT "EXIT STATUS" EXAMPLES; do
      grep -q "^$section\$" "$work/man.txt" || fail "the page ($locale) has no section $section"
    done
    text=$(tr -s ' ' < "$work/man.txt")
    while IFS='|' read -r status words; do
      grep -q "^ $status $words" <<< "$text" || fail "the page ($locale) lacks: $status $words"
    done << 'TABLE'
0|The export is complete.
1|The railway data file goes past a capacity limit
2|A usage error
3|OUTPUT exists and is not replaced
4|GDAL, PROJ or the file system refused the output
128+N|Interrupted by signal N
TABLE
  done
else
  echo "SKIP: man is not installed: the manual page was not rendered"
fi
if command -v groff > /dev/null; then
  warnings=$(groff -ww -t -man -z -Tutf8 "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns: $warnings"
fi

output=$("$program" --version)
[ "$output" = "railconv-export $version" ] || fail "--version printed '$output'"
mkdir "$work/run"
cp "$network" "$work/run/"
summary=$(cd "$work/run" && "$program" tiny_network.txt tiny.gpkg)
status=$?
[ "$status" -eq 0 ] || fail "the export ended with status $status"
[[ $summary == *"-> tiny.gpkg (GPKG, EPSG:4326 from EPSG:4301 by EPSG:15484)" ]] ||
  fail "summary: $summary"
ogrinfo -ro -so "$work/run/tiny.gpkg" > "$work/ogrinfo.txt" 2>&1 || fail "ogrinfo: $(cat "$work/ogrinfo.txt")"
for layer in "stations (Point)" "routes (Multi Line String)" "lines (Multi Line String)" "links (Line String)"; do
  grep -q ": $layer\$" "$work/ogrinfo.txt" || fail "ogrinfo lists no layer $layer"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed into $prefix: railconv-export and its manual page checked"
