#!/usr/bin/env bash
# make install PREFIX=DIR into a new folder, away from GDAL's prefix: the install says where the
# plugin is and prints the GDAL_DRIVER_PATH line, and that line, as printed, lets this machine's
# ogrinfo open the sample with the Railway driver (which it cannot without it).
# Usage: install_prints_plugin_path.sh SOURCE_DIR BUILD_DIR SAMPLE
set -uo pipefail
source_dir=$1
build=$2
sample=$3

# shellcheck source=SCRIPTDIR/../support/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

prefix=$work/new/prefix
run_or_stop "$work/install.log" "make install" \
  make -C "$source_dir" --no-print-directory install BUILD="$build" PREFIX="$prefix" JOBS=2
plugin=$(find "$prefix" -name ogr_Railway.so)
[ -n "$plugin" ] || fail "make install put no ogr_Railway.so below $prefix"
folder=$(dirname "$plugin")
grep -qF "The GDAL plugin ogr_Railway.so is in $folder, where GDAL does not look by itself" \
  "$work/install.log" || fail "the install does not name the plugin's folder $folder"
line=$(grep '^export GDAL_DRIVER_PATH=' "$work/install.log")
[ "$(printf '%s\n' "$line" | wc -l)" = 1 ] || fail "not one GDAL_DRIVER_PATH line: $line"
case $line in
  "export GDAL_DRIVER_PATH=$folder:"*) ;;
  *) fail "the GDAL_DRIVER_PATH line does not put $folder first: $line" ;;
esac

if env -u GDAL_DRIVER_PATH ogrinfo -ro -so "$sample" 2>&1 | grep -q "using driver \`Railway'"; then
  echo "NOTE: GDAL finds a Railway driver of its own here (the package installed?)"
fi
# The line as a user pastes it into a shell.
result=$(env -u GDAL_DRIVER_PATH bash -c "$line; ogrinfo -ro -so '$sample' 2>&1")
grep -q "using driver \`Railway' successful" <<< "$result" ||
  fail "ogrinfo does not open the sample with the printed line: $result"
for layer in "1: stations (Point)" "2: routes (Multi Line String)" "3: lines (Multi Line String)" \
  "4: links (Line String)"; do
  grep -qF "$layer" <<< "$result" || fail "no layer '$layer' in: $result"
done

if [ "$failures" -gt 0 ]; then
  [ -n "${KEEP_WORK:-}" ] && echo "work kept in $work" >&2
  exit 1
fi
echo "make install printed $line; ogrinfo opened the sample with it"
