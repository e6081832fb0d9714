#!/usr/bin/env bash
# Reproducible packages: two clones of the source's last commit, in folders of different names
# and depths, each build their packages as a packager would (`make package`, with the tests,
# benchmarks and fuzz targets left out), and the .deb and .zip files must be the same bytes.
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

clones=("$work/first/railconv" "$work/second/elsewhere/railconv-copy")
for clone in "${clones[@]}"; do
  start=$(date +%s)
  if ! { git clone -q --no-checkout "$source_dir" "$clone" &&
    git -C "$clone" checkout -q --detach "$commit" &&
    make -C "$clone" package JOBS="$jobs" \
      CMAKE_FLAGS="-DRAILCONV_TESTS=OFF -DRAILCONV_BENCH=OFF -DRAILCONV_FUZZ=OFF"; } > "$work/build.log" 2>&1; then
    tail -40 "$work/build.log" >&2
    echo "FAIL: the packages of $clone" >&2
    exit 1
  fi
  echo "$clone: packages in $(($(date +%s) - start)) s"
done

first=${clones[0]}/packages
second=${clones[1]}/packages
names=$(cd "$first" && ls)
[ "$names" = "$(cd "$second" && ls)" ] || {
  echo "FAIL: the clones made different packages: $names / $(cd "$second" && ls)" >&2
  exit 1
}
grep -q '\.deb$' <<<"$names" && grep -q '\.zip$' <<<"$names" || {
  echo "FAIL: a .deb or the .zip is missing: $names" >&2
  exit 1
}
failures=0
for name in $names; do
  hash=$(sha256sum < "$first/$name" | cut -d' ' -f1)
  if [ "$hash" = "$(sha256sum < "$second/$name" | cut -d' ' -f1)" ]; then
    echo "same bytes: $name $hash"
  else
    echo "FAIL: $name differs between the clones: $(cmp "$first/$name" "$second/$name")" >&2
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
