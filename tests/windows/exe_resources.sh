#!/usr/bin/env bash
# railconv.exe carries its icon, its version information, with the project's version and
# LICENSE's copyright line in an English and a Japanese block, and its manifest: Windows 10
# and 11, long paths, run with the rights of whoever starts it. Read back from the
# .exe itself with the mingw-w64 tools.
# Usage: exe_resources.sh RAILCONV_EXE VERSION OBJDUMP WINDRES LICENSE
set -uo pipefail
exe=$1
version=$2
objdump=$3
windres=$4
licence=$5

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

directory=$("$objdump" -p "$exe") || exit 1
# Resource types 16 (version) and 24 (manifest).
grep -q "Entry: ID: 0x000010," <<<"$directory" || fail "no version resource in the resource directory"
grep -q "Entry: ID: 0x000018," <<<"$directory" || fail "no manifest in the resource directory"
# Types 14 and 3: the icon's group and its images.
grep -q "Entry: ID: 0x00000e," <<<"$directory" || fail "no icon in the resource directory"

resources=$("$windres" -i "$exe" -O rc) || exit 1
IFS=. read -r major minor patch <<<"$version"
for line in \
  " FILEVERSION $major, $minor, $patch, 0" \
  " PRODUCTVERSION $major, $minor, $patch, 0" \
  '      VALUE "ProductName", "railconv"' \
  "      VALUE \"ProductVersion\", \"$version\"" \
  "      VALUE \"FileVersion\", \"$version\"" \
  '      VALUE "OriginalFilename", "railconv.exe"'; do
  grep -qxF -- "$line" <<<"$resources" || fail "the version resource lacks: $line"
done
grep -q '      VALUE "FileDescription", "railconv: .*"' <<<"$resources" || fail "no description"
copyright=$(grep -m1 '^Copyright ' "$licence")
[ -n "$copyright" ] || fail "no copyright line in $licence"
[ "$(grep -cF -- "VALUE \"LegalCopyright\", \"$copyright (MIT License)\"" <<<"$resources")" -eq 1 ] ||
  fail "the English block's LegalCopyright is not '$copyright (MIT License)'"
# The Japanese block: its copyright line is LICENSE's too, and its description is in Japanese.
japanese=$(sed -n '/BLOCK "041104B0"/,/END/p' <<<"$resources")
grep -qF -- "VALUE \"LegalCopyright\", L\"$copyright (MIT " <<<"$japanese" || fail "no Japanese block with the copyright line"
grep -q 'VALUE "FileDescription", L"\\x9244\\x9053' <<<"$japanese" || fail "the Japanese block has no Japanese description"
grep -qxF '    VALUE "Translation", 0x409, 1200, 0x411, 1200' <<<"$resources" || fail "the translations are not English and Japanese"

# The manifest as windres shows it: quotes doubled inside the rc strings.
for part in \
  'supportedOS Id=""{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}""' \
  '<ws2:longPathAware>true</ws2:longPathAware>' \
  'requestedExecutionLevel level=""asInvoker"" uiAccess=""false""'; do
  grep -qF -- "$part" <<<"$resources" || fail "the manifest lacks: $part"
done
[ "$failures" -eq 0 ] && echo "railconv.exe carries its icon, version $version in English and Japanese, and its manifest"
exit $((failures > 0))
