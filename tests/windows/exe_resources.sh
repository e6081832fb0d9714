#!/usr/bin/env bash
# railconv.exe carries its version information, with the project's version, and its manifest:
# Windows 10 and 11, long paths, run with the rights of whoever starts it. Read back from the
# .exe itself with the mingw-w64 tools.
# Usage: exe_resources.sh RAILCONV_EXE VERSION OBJDUMP WINDRES
set -uo pipefail
exe=$1
version=$2
objdump=$3
windres=$4

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

directory=$("$objdump" -p "$exe") || exit 1
# Resource types 16 (version) and 24 (manifest).
grep -q "Entry: ID: 0x000010," <<<"$directory" || fail "no version resource in the resource directory"
grep -q "Entry: ID: 0x000018," <<<"$directory" || fail "no manifest in the resource directory"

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

# The manifest as windres shows it: quotes doubled inside the rc strings.
for part in \
  'supportedOS Id=""{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}""' \
  '<ws2:longPathAware>true</ws2:longPathAware>' \
  'requestedExecutionLevel level=""asInvoker"" uiAccess=""false""'; do
  grep -qF -- "$part" <<<"$resources" || fail "the manifest lacks: $part"
done
[ "$failures" -eq 0 ] && echo "railconv.exe carries version $version and its manifest"
exit $((failures > 0))
