# Sourced by the benchmark scripts. release_build BUILD "FILE..." TARGET...: when BUILD lacks one
# of FILEs (paths in it: app/railconv-export), BUILD is configured as a Release build without
# the tests and TARGETs are built there; a BUILD that has them all is used as it is, so that a
# benchmark measures the build it is given.
# shellcheck shell=bash
release_build() {
  local build=$1 files=$2 file
  shift 2
  for file in $files; do
    [ -e "$build/$file" ] && continue
    cmake -S "$(dirname "${BASH_SOURCE[0]}")/.." -B "$build" -DCMAKE_BUILD_TYPE=Release \
      -DRAILCONV_TESTS=OFF >/dev/null
    cmake --build "$build" -j 4 --target "$@" >/dev/null
    return
  done
}
