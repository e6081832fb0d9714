#!/usr/bin/env bash
# Builds the Debian packages and has Debian's lintian judge them at its default level: no
# error and no warning (what it prints is shown, and anything printed fails).
# Usage: lintian_check.sh BUILD_DIR LINTIAN
set -uo pipefail
build=$1
lintian=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! (cd "$build" && cpack -G DEB -B "$work/packages") > "$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack -G DEB" >&2
  exit 1
fi
packages=("$work"/packages/*.deb)
# lintian warns on stderr that it runs as root; only its findings on stdout count.
"$lintian" "${packages[@]}" > "$work/lintian.out" 2> "$work/lintian.err"
status=$?
cat "$work/lintian.out"
if [ $status -ne 0 ] || [ -s "$work/lintian.out" ]; then
  echo "FAIL: lintian (status $status) on ${packages[*]##*/}" >&2
  grep -v "running with root privileges" "$work/lintian.err" >&2
  exit 1
fi
echo "lintian: nothing to report on ${packages[*]##*/}"
