#!/usr/bin/env bash
# The style checks, as .ci/run runs them (make lint):
#   - clang-format (.clang-format): every tracked C++ file already formatted;
#   - clang-tidy (.clang-tidy): the sources of railconv, railconv-export, the GDAL driver and
#     their libraries, with the compile commands of a configured build (tests, tools, fuzz
#     targets and generated sources are left out).
#   tools/lint.sh [build-folder]     (default build; configure it first, e.g. make build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tools/lint.sh: $build/compile_commands.json is missing: configure $build first" >&2
  exit 2
fi

echo "== clang-format"
# The tracked C++ files; outside a git checkout (an unpacked source archive), those of the
# source folders.
cxx_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cc' '*.h'
  else
    find . -path './build*' -prune -o -path './.git' -prune -o \( -name '*.cc' -o -name '*.h' \) \
      -type f -print0
  fi
}
cxx_files | xargs -0 clang-format --dry-run -Werror

echo "== clang-tidy"
# One file name a line: the program folders' sources that this build compiles.
sources=$(python3 - "$build/compile_commands.json" "$PWD" <<'PY'
import json, os, sys
folders = {"messages", "textio", "input", "network", "output", "app", "features", "check",
           "map", "gis", "gdal_driver"}
root = sys.argv[2]
names = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.relpath(os.path.join(entry["directory"], entry["file"]), root)
    if path.split(os.sep)[0] in folders:
        names.add(path)
print("\n".join(sorted(names)))
PY
)
if [ -z "$sources" ]; then
  echo "tools/lint.sh: no sources in $build/compile_commands.json" >&2
  exit 2
fi
# --quiet keeps the count of suppressed warnings out; every finding is an error (.clang-tidy).
xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet <<<"$sources" \
  2> >(grep -v "warnings generated" >&2)
