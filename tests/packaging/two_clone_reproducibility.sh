#!/usr/bin/env bash
# Reproducible packages: two clones of the source's last commit, in folders of different names
# and depths (the second's path holds blanks), each build their packages as a packager would
# (`make package`, with the tests, benchmarks and fuzz targets left out), and the .deb and .zip
# files must be the same bytes. The first is built under umask 022, the second under 077 and
# then packaged again under 002: the packages' modes are their own whatever the umask.
# Nothing but the commit is shared: SOURCE_DATE_EPOCH is left for `make package` to take from
# the last commit.
# Usage: two_clone_reproducibility.sh SOURCE_DIR [JOBS]
set -uo pipefail
source_dir=$1
jobs=${2:-2}

commit=$(git -C "$source_dir" rev-parse HEAD) || {
  echo "FAIL: $source_dir is not a git checkout" >&2
  exit 1
}
work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
unset SOURCE_DATE_EPOCH MAKEFLAGS MFLAGS MAKELEVEL

clones=("$work/first/railconv" "$work/second/else where/railconv copy")
umasks=(022 077)
# Clones CLONE and makes its packages under UMASK.
build_packages() {
  local clone=$1 mask=$2 start
  start=$(date +%s)
  if ! (umask "$mask" && git clone -q --no-checkout "$source_dir" "$clone" &&
    git -C "$clone" checkout -q --detach "$commit" &&
    make -C "$clone" package JOBS="$jobs" \
      CMAKE_FLAGS="-DRAILCONV_TESTS=OFF -DRAILCONV_BENCH=OFF -DRAILCONV_FUZZ=OFF") > "$work/build.log" 2>&1; then
    tail -40 "$work/build.log" >&2
    echo "FAIL: the packages of $clone under umask $mask" >&2
    exit 1
  fi
  echo "$clone: packages under umask $mask in $(($(date +%s) - start)) s"
}

# Compares the packages in two folders byte for byte; says what differs.
failures=0
compare_packages() {
  local first=$1 second=$2 what=$3 names name hash
  names=$(cd "$first" && ls)
  [ "$names" = "$(cd "$second" && ls)" ] || {
    echo "FAIL: $what made different packages: $names / $(cd "$second" && ls)" >&2
    exit 1
  }
  grep -q '\.deb$' <<<"$names" && grep -q '\.zip$' <<<"$names" || {
    echo "FAIL: a .deb or the .zip is missing: $names" >&2
    exit 1
  }
  for name in $names; do
    hash=$(sha256sum < "$first/$name" | cut -d' ' -f1)
    if [ "$hash" = "$(sha256sum < "$second/$name" | cut -d' ' -f1)" ]; then
      echo "same bytes ($what): $name $hash"
    else
      echo "FAIL: $name differs ($what): $(cmp "$first/$name" "$second/$name")" >&2
      failures=$((failures + 1))
    fi
  done
}

for i in 0 1; do build_packages "${clones[$i]}" "${umasks[$i]}"; done
compare_packages "${clones[0]}/packages" "${clones[1]}/packages" "the two clones"

# The second clone packaged again under umask 002 (its build is done: only CPack runs).
if ! (umask 002 && make -C "${clones[1]}" package JOBS="$jobs") > "$work/build.log" 2>&1; then
  tail -40 "$work/build.log" >&2
  echo "FAIL: the packages of ${clones[1]} under umask 002" >&2
  exit 1
fi
compare_packages "${clones[0]}/packages" "${clones[1]}/packages" "umask 022 and 002"
exit $((failures > 0))
