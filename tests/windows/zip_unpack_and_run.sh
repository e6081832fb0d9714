#!/usr/bin/env bash
# Builds the Windows zip, checks that it holds railconv.exe and railconv-export.exe, the Windows README.txt (UTF-8
# with a byte order mark, CR LF line ends, Japanese and English), the sample, the licence and
# winpthreads' notices (as .txt, CR LF) in one folder, unpacks it and runs the unpacked
# railconv.exe under Wine on the unpacked sample, named on standard input and on the command
# line: the console must be the Linux program's, byte for byte; and the unpacked
# railconv-export.exe draws the sample's HTML map as the Linux railconv-export does, when that
# is given.
# Usage: zip_unpack_and_run.sh WINDOWS_BUILD_DIR VERSION WINE_WRAPPER NATIVE_PROGRAM [NATIVE_EXPORT]
set -uo pipefail
build=$1
version=$2
wrapper=$3
native=$4
native_export=${5:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! (cd "$build" && cpack -G ZIP -B "$work/packages") > "$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack -G ZIP" >&2
  exit 1
fi
zip=$work/packages/railconv-$version-win64.zip
folder=railconv-$version-win64
listing=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$zip") || {
  echo "FAIL: no readable $zip" >&2
  exit 1
}
expected=$(printf '%s\n' "$folder/LICENSE-winpthreads.txt" "$folder/LICENSE.txt" "$folder/README.txt" \
  "$folder/railconv-export.exe" "$folder/railconv.exe" "$folder/sample.txt")
if [ "$listing" != "$expected" ]; then
  echo "FAIL: the zip holds:" >&2
  echo "$listing" >&2
  exit 1
fi
python3 -m zipfile -e "$zip" "$work/unpacked" || exit 1

top=$(cd "$(dirname "$0")/../.." && pwd)
# The texts as Notepad reads them: every line ending in CR LF.
sed 's/$/\r/' "$top/LICENSE" | cmp -s "$work/unpacked/$folder/LICENSE.txt" - || {
  echo "FAIL: the zip's LICENSE.txt is not the project's LICENSE with CR LF line ends" >&2
  exit 1
}
sed 's/$/\r/' "$top/docs/windows/LICENSE-winpthreads.txt" |
  cmp -s "$work/unpacked/$folder/LICENSE-winpthreads.txt" - || {
  echo "FAIL: the zip's LICENSE-winpthreads.txt is not the notice with CR LF line ends" >&2
  exit 1
}
# The notice is there because the program holds winpthreads, and it has its copyright line.
if grep -q -a winpthread "$work/unpacked/$folder/railconv.exe"; then
  grep -q 'Copyright (c) 2011-2016 mingw-w64 project' "$work/unpacked/$folder/LICENSE-winpthreads.txt" ||
    { echo "FAIL: LICENSE-winpthreads.txt lacks the mingw-w64 copyright line" >&2; exit 1; }
fi
python3 - "$work/unpacked/$folder/README.txt" "$version" <<'CHECK' || exit 1
import sys
data = open(sys.argv[1], "rb").read()
problems = []
if not data.startswith(b"\xef\xbb\xbf"):
    problems.append("no UTF-8 byte order mark")
if data.replace(b"\r\n", b"").count(b"\n") or data.replace(b"\r\n", b"").count(b"\r"):
    problems.append("a line end that is not CR LF")
if not data.endswith(b"\r\n"):
    problems.append("the last line has no CR LF")
try:
    text = data[3:].decode("utf-8")
except UnicodeDecodeError as error:
    problems.append(f"not UTF-8: {error}")
    text = ""
folder = f"railconv-{sys.argv[2]}-win64"
for words in ("railconv " + sys.argv[2], "起動のしかた", "Running it", "station.pot", "ERRORLEVEL",
              "railconv: severe", folder, f"{folder}\\sample.txt", "drop", "ドロップ",
              "PowerShell", "SmartScreen", "More info", "Run anyway", "Unblock", "LICENSE.txt",
              "LICENSE-winpthreads.txt", "QGIS", "80 ", "railconv-export.exe", "--check",
              "sample.html"):
    if words not in text:
        problems.append(f"no {words!r}")
if "C:\\tools" in text:
    problems.append("a folder that the zip does not unpack to")
if any(line.startswith("make ") or "man railconv" in line for line in text.splitlines()):
    problems.append("developers' commands")
for problem in problems:
    print(f"FAIL: README.txt: {problem}", file=sys.stderr)
sys.exit(1 if problems else 0)
CHECK

cd "$work/unpacked/$folder"
echo sample.txt | RAILCONV_WINDOWS_EXE="$work/unpacked/$folder/railconv.exe" "$wrapper" > "$work/wine.console" 2> "$work/wine.errors"
status=$?
mkdir "$work/native" && cp sample.txt "$work/native/"
(cd "$work/native" && echo sample.txt | LC_ALL=C "$native" > "$work/native.console")
if [ $status -ne 0 ] || [ -s "$work/wine.errors" ] || ! cmp -s "$work/wine.console" "$work/native.console"; then
  echo "FAIL: the unpacked railconv.exe ended with $status: $(head -c 300 "$work/wine.errors")" >&2
  exit 1
fi
mkdir "$work/named" && cd "$work/named"
RAILCONV_WINDOWS_EXE="$work/unpacked/$folder/railconv.exe" "$wrapper" ../unpacked/$folder/sample.txt \
  > "$work/named.console" 2> "$work/named.errors" < /dev/null
status=$?
if [ $status -ne 0 ] || [ -s "$work/named.errors" ] || ! cmp -s "$work/named.console" "$work/native.console"; then
  echo "FAIL: railconv.exe sample.txt ended with $status: $(head -c 300 "$work/named.errors")" >&2
  exit 1
fi
for output in "$work/native"/*; do
  [ "$(basename "$output")" = sample.txt ] && continue
  # The Linux program's names are Shift-JIS bytes; Wine's are UTF-8.
  name=$(basename "$output" | iconv -f CP932 -t UTF-8)
  cmp -s "$output" "$work/named/$name" || { echo "FAIL: railconv.exe sample.txt wrote another $name" >&2; exit 1; }
done
if [ -n "$native_export" ]; then
  # The page names the railway data file as given: both programs are given sample.txt.
  mkdir "$work/map" "$work/native-map"
  cp "$work/unpacked/$folder/sample.txt" "$work/native-map/"
  cp "$work/unpacked/$folder/sample.txt" "$work/map/"
  (cd "$work/map" && RAILCONV_WINDOWS_EXE="$work/unpacked/$folder/railconv-export.exe" "$wrapper" \
    -q sample.txt sample.html 2> "$work/map.errors")
  status=$?
  (cd "$work/native-map" && "$native_export" -q sample.txt sample.html)
  if [ $status -ne 0 ] || [ -s "$work/map.errors" ] ||
    ! cmp -s "$work/map/sample.html" "$work/native-map/sample.html"; then
    echo "FAIL: railconv-export.exe sample.txt sample.html ended with $status: $(head -c 300 "$work/map.errors")" >&2
    exit 1
  fi
fi
echo "the zip unpacks and its railconv.exe converts the sample"
