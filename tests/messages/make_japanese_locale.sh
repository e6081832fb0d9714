#!/usr/bin/env bash
# Makes the ja_JP.UTF-8 locale in FOLDER (for LOCPATH), so that a test runs under a Japanese
# locale that is really there, whether or not the machine has it installed; says so and ends
# well when localedef cannot make it (the tests then run under a locale that only names UTF-8).
# Usage: make_japanese_locale.sh FOLDER
set -uo pipefail
folder=$1
mkdir -p "$folder"
[ -d "$folder/ja_JP.UTF-8" ] && exit 0
if ! localedef -i ja_JP -f UTF-8 "$folder/ja_JP.UTF-8" > "$folder/localedef.log" 2>&1 &&
  [ ! -d "$folder/ja_JP.UTF-8" ]; then
  echo "no ja_JP.UTF-8 locale could be made (localedef and the locales package): $(cat "$folder/localedef.log")"
fi
exit 0
