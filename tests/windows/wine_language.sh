#!/usr/bin/env bash
# railconv.exe in the user's language under Wine: the catalog compiled in, chosen by LANG
# (which Wine also makes the user's interface language), its texts in Shift-JIS as the
# console sinks take them; English under LANG=C; the failure line, piped, the same bytes in
# both.
# Usage: wine_language.sh WINE64 WINE_PREFIX RAILCONV_EXE
set -uo pipefail
wine64=$1 prefix=$2 exe=$3
# shellcheck source=SCRIPTDIR/../support/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
run() { # LANG, then the arguments; standard input from $work/typed
  local language=$1
  shift
  (cd "$work" && env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$language" WINEPREFIX="$prefix" \
    WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' "$wine64" "$exe" "$@" < typed)
}
: > "$work/typed"

# (LANG, arguments, stream, expected text in UTF-8)
while IFS='|' read -r language arguments stream expected; do
  [ -n "$language" ] || continue
  # shellcheck disable=SC2086
  if [ "$stream" = out ]; then
    run "$language" $arguments > "$work/said" 2> /dev/null
  else
    run "$language" $arguments 2> "$work/said" > /dev/null
  fi
  said=$(iconv -f CP932 -t UTF-8 "$work/said")
  case $said in
    *"$expected"*) ;;
    *) fail "LANG=$language railconv.exe $arguments: no '$expected' in: $said" ;;
  esac
done <<'CASES'
ja_JP.UTF-8|--help|out|使い方: railconv.exe [--file-names=種類]
ja_JP.UTF-8|--help|out|エクスプローラーで railconv.exe に鉄道データファイルをドロップすると
C|--help|out|Usage: railconv.exe [--file-names=WHICH]
ja_JP.UTF-8|--bogus|err|railconv: 知らない引数「--bogus」です
C|--bogus|err|railconv: unrecognized argument '--bogus'
CASES

echo 'missing.txt' > "$work/typed"
run ja_JP.UTF-8 > /dev/null 2> "$work/ja"
run C > /dev/null 2> "$work/c"
cmp -s "$work/ja" "$work/c" || fail "the piped failure line differs between LANG=ja_JP.UTF-8 and C"
grep -q '^railconv: severe (29): file not found' "$work/c" || fail "no failure line: $(cat "$work/c")"
[ "$(wc -l < "$work/c")" -eq 1 ] || fail "piped, standard error is more than the failure line"
[ $failures -eq 0 ] || exit 1
echo "railconv.exe speaks Japanese under LANG=ja_JP.UTF-8 and English under C"
