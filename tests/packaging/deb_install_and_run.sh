#!/usr/bin/env bash
# Builds the Debian package, checks its name, contents and declared dependencies, unpacks it
# into a scratch root (dpkg -x: nothing is installed on this machine), runs the unpacked
# program on the bundled sample (it must write what the program of this build writes), and
# removes it all again.
# Usage: deb_install_and_run.sh BUILD_DIR VERSION NATIVE_PROGRAM SAMPLE
set -uo pipefail
build=$1
version=$2
native=$3
sample=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! (cd "$build" && cpack -G DEB -B "$work/packages") > "$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack -G DEB" >&2
  exit 1
fi
deb=$work/packages/railconv_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || {
  echo "FAIL: no $deb; cpack made: $(ls "$work/packages")" >&2
  exit 1
}

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6; do
  case " $depends" in *" $library "* | *" $library,"* | *" $library") ;; *) fail "Depends lacks $library: $depends" ;; esac
done
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/railconv ./usr/share/man/man1/railconv.1 ./usr/share/doc/railconv/README.md; do
  grep -qx "$file" <<<"$contents" || fail "the package lacks $file"
done
# railconv-export, where this build has it, comes with its GDAL library declared.
exporter=
if grep -qx ./usr/bin/railconv-export <<<"$contents"; then
  exporter=usr/bin/railconv-export
  grep -qx ./usr/share/man/man1/railconv-export.1 <<<"$contents" || fail "the package lacks railconv-export's manual page"
  grep -q "libgdal" <<<"$depends" || fail "the package holds railconv-export but Depends lacks GDAL: $depends"
fi

root=$work/root
dpkg -x "$deb" "$root" || {
  echo "FAIL: dpkg -x" >&2
  exit 1
}
program=$root/usr/bin/railconv
"$program" --version | grep -qx "railconv $version" || fail "the unpacked program does not say its version"
if [ -n "$exporter" ]; then
  "$root/$exporter" --version > /dev/null || fail "the unpacked railconv-export does not run"
fi

# The same run by the unpacked program and by this build's program: the same console bytes,
# exit status and files.
for who in unpacked native; do
  mkdir "$work/$who"
  cp "$sample" "$work/$who/sample.txt"
done
(cd "$work/unpacked" && echo sample.txt | LC_ALL=C "$program" > ../unpacked.console 2>&1)
echo "exit $?" >> "$work/unpacked.console"
(cd "$work/native" && echo sample.txt | LC_ALL=C "$native" > ../native.console 2>&1)
echo "exit $?" >> "$work/native.console"
cmp -s "$work/unpacked.console" "$work/native.console" || fail "the console of the unpacked program differs"
grep -qx "exit 0" "$work/unpacked.console" || fail "the unpacked program did not complete the sample"
diff -r "$work/unpacked" "$work/native" > /dev/null || fail "the unpacked program wrote other files"
[ "$(ls "$work/unpacked" | wc -l)" -ge 8 ] || fail "the unpacked program wrote too few files"

rm -rf "$root"
[ ! -e "$root" ] || fail "the scratch root could not be removed"
[ "$failures" -eq 0 ] && echo "the .deb unpacks and runs"
exit $((failures > 0))
