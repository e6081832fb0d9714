#!/usr/bin/env bash
# The message catalog against the sources: po/railconv.pot is exactly what xgettext makes of
# them now (a message added, changed or dropped without `cmake --build build --target
# update-po` fails here), and po/ja.po gives every message of it in Japanese, none fuzzy,
# none left over, each with the placeholders of its English (msgfmt --check).
# Usage: catalog_check.sh SOURCE_DIR XGETTEXT MSGFMT MSGCMP XGETTEXT_ARGUMENTS... -- SOURCES...
set -uo pipefail
source_dir=$1 xgettext=$2 msgfmt=$3 msgcmp=$4
shift 4
arguments=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  arguments+=("$1")
  shift
done
shift
cd "$source_dir" || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

"$xgettext" "${arguments[@]}" -o "$work/railconv.pot" "$@" || fail "xgettext"
if ! diff -u po/railconv.pot "$work/railconv.pot" >&2; then
  fail "po/railconv.pot is not what the sources hold (make it again: cmake --build BUILD --target update-po)"
fi

LC_ALL=C "$msgfmt" --check --statistics -o /dev/null po/ja.po 2> "$work/statistics" ||
  fail "msgfmt --check po/ja.po"
cat "$work/statistics"
grep -Eq '^[0-9]+ translated messages?\.$' "$work/statistics" ||
  fail "po/ja.po has untranslated or fuzzy messages: $(cat "$work/statistics")"
LC_ALL=C "$msgcmp" po/ja.po po/railconv.pot || fail "po/ja.po lacks a message of the template"
if grep -n '^#~' po/ja.po >&2; then fail "po/ja.po keeps messages the sources no longer have"; fi
exit $failed
