#!/usr/bin/env bash
# The Japanese of an install: into a temporary prefix, `man` under a Japanese locale finds
# the Japanese pages and under C the English ones, and the installed programs find their
# catalog beside them (<prefix>/share/locale) and speak Japanese under ja_JP.UTF-8.
# Usage: installed_language.sh CMAKE BUILD_DIR
# Exits 77 (skipped) when no ja_JP.UTF-8 locale is installed and none can be made here.
set -uo pipefail
cmake=$1
build=$2
# shellcheck source=SCRIPTDIR/../support/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

if ! locale -a | grep -qix 'ja_JP.utf-\?8'; then
  mkdir "$work/locales"
  localedef -i ja_JP -f UTF-8 "$work/locales/ja_JP.UTF-8" > /dev/null 2>&1
  [ -d "$work/locales/ja_JP.UTF-8" ] || { echo "SKIP: no ja_JP.UTF-8 locale"; exit 77; }
  export LOCPATH=$work/locales
fi
unset LANGUAGE LC_MESSAGES LC_CTYPE
prefix=$work/prefix
run_or_stop "$work/install.log" "cmake --install" "$cmake" --install "$build" --prefix "$prefix"

for page in railconv railconv-export; do
  [ -f "$prefix/share/man/ja/man1/$page.1.gz" ] || fail "no share/man/ja/man1/$page.1.gz"
  found=$(LC_ALL=ja_JP.UTF-8 MANPATH=$prefix/share/man man -w "$page" 2>&1)
  [ "$found" = "$prefix/share/man/ja/man1/$page.1.gz" ] ||
    fail "man -w $page under ja_JP.UTF-8 gave $found"
  found=$(LC_ALL=C MANPATH=$prefix/share/man man -w "$page" 2>&1)
  [ "$found" = "$prefix/share/man/man1/$page.1.gz" ] || fail "man -w $page under C gave $found"
  shown=$(LC_ALL=ja_JP.UTF-8 MANPATH=$prefix/share/man MANWIDTH=80 man "$page" 2> "$work/warnings")
  case $shown in
    *名前*終了ステータス*) ;;
    *) fail "man $page under ja_JP.UTF-8 did not show the Japanese page" ;;
  esac
  [ -s "$work/warnings" ] && fail "man $page under ja_JP.UTF-8 warned: $(cat "$work/warnings")"
  [ -f "$prefix/share/locale/ja/LC_MESSAGES/$page.mo" ] || fail "no $page.mo installed"
done

cd "$work" || exit 1
said=$(LC_ALL=ja_JP.UTF-8 "$prefix/bin/railconv-export" rail.txt out.xyz 2>&1)
case $said in
  *形式を判断できません*) ;;
  *) fail "the installed railconv-export under ja_JP.UTF-8 said: $said" ;;
esac
said=$(LC_ALL=ja_JP.UTF-8 "$prefix/bin/railconv" --version 2>&1 > /dev/full)
case $said in
  *標準出力に書き込めません*) ;;
  *) fail "the installed railconv under ja_JP.UTF-8 said: $said" ;;
esac
[ $failures -eq 0 ] || exit 1
echo "the install speaks Japanese under ja_JP.UTF-8"
