#!/usr/bin/env bash
# Builds the Debian packages, checks their names, contents and declared dependencies (railconv
# names no GDAL or PROJ package; railconv-export, where this build has it, names both),
# unpacks them into a scratch root (dpkg -x: nothing is installed on this machine), runs the
# unpacked railconv on the bundled sample (it must write what the program of this build
# writes) and the unpacked railconv-export, and removes it all again.
# Usage: deb_install_and_run.sh BUILD_DIR VERSION NATIVE_PROGRAM SAMPLE
set -uo pipefail
build=$1
version=$2
native=$3
sample=$4

# shellcheck source=SCRIPTDIR/../support/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
has_dependency() { # DEPENDS LIBRARY
  case " $1" in *" $2 "* | *" $2,"* | *" $2") return 0 ;; *) return 1 ;; esac
}

run_or_stop "$work/cpack.log" "cpack -G DEB" env -C "$build" cpack -G DEB -B "$work/packages"
architecture=$(dpkg --print-architecture)
deb=$work/packages/railconv_${version}_$architecture.deb
[ -f "$deb" ] || {
  echo "FAIL: no $deb; cpack made: $(ls "$work/packages")" >&2
  exit 1
}

# railconv: the converter alone.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6; do
  has_dependency "$depends" "$library" || fail "railconv's Depends lacks $library: $depends"
done
grep -Eq "gdal|proj" <<<"$depends" && fail "railconv's Depends names GDAL or PROJ: $depends"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/railconv ./usr/share/man/man1/railconv.1.gz ./usr/share/doc/railconv/README.md \
  ./usr/share/doc/railconv/copyright ./usr/share/doc/railconv/changelog.gz \
  ./usr/share/bash-completion/completions/railconv ./usr/share/man/ja/man1/railconv.1.gz \
  ./usr/share/locale/ja/LC_MESSAGES/railconv.mo; do
  grep -qx "$file" <<<"$contents" || fail "railconv's package lacks $file"
done
grep -q "export" <<<"$contents" && fail "railconv's package holds a file of the export: $contents"

# railconv-export, where this build has it, with GDAL and PROJ declared.
export_deb=$work/packages/railconv-export_${version}_$architecture.deb
if [ -f "$export_deb" ]; then
  export_depends=$(dpkg-deb -f "$export_deb" Depends)
  grep -q "libgdal" <<<"$export_depends" || fail "railconv-export's Depends lacks GDAL: $export_depends"
  grep -q "libproj" <<<"$export_depends" || fail "railconv-export's Depends lacks PROJ: $export_depends"
  export_contents=$(dpkg-deb -c "$export_deb" | awk '{print $6}')
  for file in ./usr/bin/railconv-export ./usr/share/man/man1/railconv-export.1.gz \
    ./usr/share/doc/railconv-export/copyright ./usr/share/doc/railconv-export/changelog.gz \
    ./usr/share/bash-completion/completions/railconv-export \
    ./usr/share/man/ja/man1/railconv-export.1.gz \
    ./usr/share/locale/ja/LC_MESSAGES/railconv-export.mo; do
    grep -qx "$file" <<<"$export_contents" || fail "railconv-export's package lacks $file"
  done
elif [ -x "$build/app/railconv-export" ]; then
  fail "this build has railconv-export but cpack made no $export_deb"
fi

root=$work/root
unpacked=("$deb")
[ -f "$export_deb" ] && unpacked+=("$export_deb")
for package in "${unpacked[@]}"; do
  dpkg -x "$package" "$root" || {
    echo "FAIL: dpkg -x $package" >&2
    exit 1
  }
done
program=$root/usr/bin/railconv
"$program" --version | grep -qx "railconv $version" || fail "the unpacked program does not say its version"
if [ -f "$export_deb" ]; then
  "$root/usr/bin/railconv-export" --version | grep -qx "railconv-export $version" ||
    fail "the unpacked railconv-export does not say its version"
fi
# The manual pages and the changelog decompress to their sources.
top=$(cd "$(dirname "$0")/../.." && pwd)
gzip -dc "$root/usr/share/man/man1/railconv.1.gz" | cmp -s - "$top/docs/railconv.1" ||
  fail "the packaged manual page is not docs/railconv.1"
gzip -dc "$root/usr/share/doc/railconv/changelog.gz" | cmp -s - "$top/cmake/debian/changelog" ||
  fail "the packaged changelog is not cmake/debian/changelog"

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
[ "$failures" -eq 0 ] && echo "the .deb packages unpack and run"
exit $((failures > 0))
