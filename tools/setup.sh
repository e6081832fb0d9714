#!/usr/bin/env bash
# Installs the Debian packages that a need asks for, when any is missing:
#   tools/setup.sh build     building railconv and railconv-export, and the demo (make build,
#                            make demo)
#   tools/setup.sh package   besides, the Windows cross-build and the Debian packages
#                            (make windows, make package)
#   tools/setup.sh [test]    besides, everything the tests need (make test, .ci/run)
# As root it runs apt-get; otherwise it tries sudo -n; failing both it prints the apt-get line
# and stops with status 1.
set -euo pipefail
cd "$(dirname "$0")/.."
need=${1:-test}
case $need in
  build | package | test) ;;
  *)
    echo "usage: tools/setup.sh [build|package|test]" >&2
    exit 2
    ;;
esac

# One package a line; a line's second word, when present, is a command whose presence counts as
# the package being there (for tools that may come from elsewhere, such as node's npm). A
# package may stand in more than one list.

# Building: the compiler and CMake; gettext's msgfmt for the message catalogs (xgettext and
# msgmerge remake them); GDAL and PROJ for railconv-export (without them railconv alone is
# built); node and npm, which bundle the map page's script; iconv and ogrinfo for the demo.
build_packages=$(cat <<'LIST'
cmake
g++
make
gettext
libc-bin
nodejs node
npm npm
libgdal-dev
zlib1g-dev
gdal-bin
LIST
)

# Packaging: the mingw-w64 cross compiler for railconv.exe and railconv-export.exe, zlib for
# the latter's map pages, node and npm for their script, dpkg-shlibdeps for the Debian
# packages' dependencies.
package_packages=$(cat <<'LIST'
g++-mingw-w64-x86-64-posix
libz-mingw-w64-dev
nodejs node
npm npm
dpkg-dev
LIST
)

# Testing: the test frameworks, the style checkers (clang-format, clang-tidy) and every real
# client the tests run; locales for the Japanese locale the message tests make (localedef).
packages=$(cat <<'LIST'
python3
libc-bin
locales
man-db
groff-base
bsdutils
libedit2
lintian
clang
clang-format
clang-tidy
libgtest-dev
libbenchmark-dev
libgdal-dev
gdal-bin
proj-bin
gpsbabel
chromium
fonts-vlgothic
npm npm
g++-mingw-w64-x86-64-posix
libz-mingw-w64-dev
wine64
dpkg-dev
python3-gdal
python3-qgis
strace
LIST
)

installed() {
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

lists=$build_packages
[ "$need" = build ] || lists+=$'\n'$package_packages
[ "$need" != test ] || lists+=$'\n'$packages

missing=()
declare -A seen=()
while read -r package command; do
  [ -n "$package" ] || continue
  [ -z "${seen[$package]:-}" ] || continue
  seen[$package]=1
  if [ -n "${command:-}" ] && command -v "$command" >/dev/null; then continue; fi
  installed "$package" || missing+=("$package")
done <<<"$lists"

[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  run=(sudo -n)
else
  echo "setup: these Debian packages that $need needs are missing: ${missing[*]}" >&2
  echo "setup: install them as root, then run this again:" >&2
  echo "  apt-get update && $line" >&2
  exit 1
fi
echo "setup: installing what $need needs: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -q
"${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
