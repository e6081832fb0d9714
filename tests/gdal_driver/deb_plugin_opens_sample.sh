#!/usr/bin/env bash
# The Debian package's GDAL plugin: cpack builds the packages, the one holding ogr_Railway.so
# must hold it in GDAL's plugin folder, and the ogrinfo installed on this machine, pointed at
# the unpacked folder (dpkg -x into a scratch root: nothing is installed here), lists the
# driver and opens the sample through it with the layers and counts that railconv-export gives.
# Usage: deb_plugin_opens_sample.sh BUILD_DIR RAILCONV_EXPORT SAMPLE
set -uo pipefail
build=$1
railconv_export=$2
sample=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$work/packages") > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
plugin=
for deb in "$work"/packages/*.deb; do
  found=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep '/ogr_Railway\.so$' || true)
  if [ -n "$found" ]; then
    plugin=$found
    dpkg -x "$deb" "$work/root" || fail "dpkg -x $deb"
  fi
done
[ -n "$plugin" ] || fail "no package holds ogr_Railway.so: $(ls "$work/packages")"
case $plugin in
  ./usr/lib/*/gdalplugins/ogr_Railway.so) ;;
  *) fail "the plugin is not in GDAL's plugin folder: $plugin" ;;
esac

export GDAL_DRIVER_PATH=$work/root/$(dirname "$plugin")
formats=$(ogrinfo --formats 2>&1) || fail "ogrinfo --formats: $formats"
grep -q "^  Railway -vector- (ro" <<< "$formats" || fail "ogrinfo --formats lists no driver Railway"

cp "$sample" "$work/sample.txt"
summary=$(cd "$work" && "$railconv_export" --crs native sample.txt native.gpkg) || fail "railconv-export"
expected=$(sed -E 's/ -> .*//; s/,//g' <<< "$summary")
info=$(cd "$work" && ogrinfo -ro -al -so sample.txt 2>&1) ||
  fail "ogrinfo: $info"
grep -q "using driver \`Railway' successful" <<< "$info" || fail "ogrinfo did not use the plugin: $info"
counts=$(awk '/^Layer name: / {name=$3} /^Feature Count: / {printf "%s%s %s", sep, name, $3; sep=" "}' <<< "$info")
[ "$counts" = "$expected" ] || fail "ogrinfo lists '$counts', railconv-export wrote '$expected'"
echo "the packaged plugin opens the sample: $counts"
