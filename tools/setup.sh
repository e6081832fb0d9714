#!/usr/bin/env bash
# Installs the Debian packages that building, the demo and the tests need, when any is missing.
# As root it runs apt-get; otherwise it tries sudo -n; failing both it prints the apt-get line
# and stops with status 1. `make demo`, `make test` and .ci/run all start here.
set -euo pipefail
cd "$(dirname "$0")/.."

# One package a line; a line's second word, when present, is a command whose presence counts as
# the package being there (for tools that may come from elsewhere, such as node's npm).
packages=$(cat <<'LIST'
cmake
g++
make
python3
libc-bin
man-db
groff-base
bsdutils
clang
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
wine64
dpkg-dev
python3-gdal
python3-qgis
LIST
)

installed() {
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

need=()
while read -r package command; do
  [ -n "$package" ] || continue
  if [ -n "${command:-}" ] && command -v "$command" >/dev/null; then continue; fi
  installed "$package" || need+=("$package")
done <<<"$packages"

[ ${#need[@]} -eq 0 ] && exit 0

line="apt-get install -y --no-install-recommends ${need[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  run=(sudo -n)
else
  echo "setup: these Debian packages are missing: ${need[*]}" >&2
  echo "setup: install them as root, then run this again:" >&2
  echo "  apt-get update && $line" >&2
  exit 1
fi
echo "setup: installing ${need[*]}"
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -q
"${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${need[@]}"
