#!/usr/bin/env bash
# The bash completions of railconv and railconv-export, sourced into bash as bash-completion
# loads them and asked what they complete for a few command lines: the options (for
# railconv-export, every option its --help shows), the values of options, the formats that
# --formats lists, and file names.
# Usage: bash_completion.sh COMPLETION_DIR RAILCONV_EXPORT
set -uo pipefail
completions=$(cd "$1" && pwd)
export_program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")

# shellcheck source=SCRIPTDIR/../support/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

# shellcheck source=/dev/null
source "$completions/railconv"
# shellcheck source=/dev/null
source "$completions/railconv-export"

# What the completion of PROGRAM gives for the words after it, the last the one completed,
# split as bash splits a command line (at "=" too), one candidate a line, sorted.
completed() {
  local function=$1 program=$2
  shift 2
  COMP_WORDS=("$program")
  local word
  for word in "$@"; do
    if [[ $word == *=* && $word == -* ]]; then
      COMP_WORDS+=("${word%%=*}" "=")
      [ -n "${word#*=}" ] && COMP_WORDS+=("${word#*=}")
    else
      COMP_WORDS+=("$word")
    fi
  done
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  "$function" 2> /dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

expect() {
  local expected=$1 function=$2 program=$3
  shift 3
  local got
  got=$(completed "$function" "$program" "$@")
  [ "$got" = "$(printf '%s\n' "$expected" | sort)" ] ||
    fail "$program $* <TAB>: got [${got//$'\n'/ }], not [${expected//$'\n'/ }]"
}

# The completion asks the program on the command line for its formats, as a user's PATH has it.
PATH=$(dirname "$export_program"):$PATH
cd "$work" || exit 1
touch "rail 2K.txt" rail.txt other.gpkg
mkdir railways

# railconv
expect "--file-names=" _railconv railconv "--fi"
expect $'--help\n-h\n--version\n--file-names=\n--' _railconv railconv "-"
expect $'locale\nutf-8\nshift-jis' _railconv railconv "--file-names="
expect "utf-8" _railconv railconv "--file-names=u"
expect "shift-jis" _railconv railconv "--file-names" "S"
expect $'rail 2K.txt\nrail.txt\nrailways' _railconv railconv "ra"
touch -- -x.txt
expect "-x.txt" _railconv railconv "--" "-x"

# railconv-export: the options are those of --help, no more and no fewer.
help_options=$("$export_program" --help | sed -n '/^Options:/,/^$/p' |
  grep -oE '^  (-[a-z], )?--[a-z-]+' | tr -d ',' | tr ' ' '\n' | grep . | sort)
[ -n "$help_options" ] || fail "no options in railconv-export --help"
expect "$help_options"$'\n--' _railconv_export railconv-export "-"
expect $'--format\n--formats' _railconv_export railconv-export "--form"
# Formats as --formats lists them, in any case, a name with a space quoted.
formats=$("$export_program" --formats)
grep -q '^  GPKG ' <<< "$formats" || fail "railconv-export --formats lists no GPKG: $formats"
expect $'GPKG\nGPX' _railconv_export railconv-export "-f" "gp"
expect $'GPKG\nGPX' _railconv_export railconv-export "-qf" "Gp"
expect 'ESRI\ Shapefile' _railconv_export railconv-export "--format" "ES"
expect $'GeoJSON\nGeoJSONSeq' _railconv_export railconv-export "--format=geo"
expect "native" _railconv_export railconv-export "--crs=n"
expect $'tokyo\nwgs84' _railconv_export railconv-export "rail.txt" "--datum" ""
expect "warning" _railconv_export railconv-export "--check" "--fail-on" "w"
expect $'ja\nen' _railconv_export railconv-export "rail.txt" "--lang" ""
expect $'stations,routes\nstations,lines\nstations,links' _railconv_export railconv-export \
  "--layers" "stations,"
expect "" _railconv_export railconv-export "--precision" ""
expect $'operator\noperator,kind' _railconv_export railconv-export "--split" "op"
expect "" _railconv_export railconv-export "--max-points" ""
expect $'rail 2K.txt\nrail.txt\nrailways' _railconv_export railconv-export "-q" "rai"
expect "other.gpkg" _railconv_export railconv-export "rail.txt" "o"

[ "$failures" -eq 0 ] || exit 1
echo "the completions of railconv and railconv-export complete as expected"
