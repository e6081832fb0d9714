#!/bin/sh
# Starts or ends the Wine session that the Windows tests share.
#   wine_session.sh start WINESERVER WRAPPER PREFIX   creates the prefix on first use (about
#       20 s) and keeps a Wine server running, so that each test's run takes a fraction of a
#       second; the server ends with the stop below, or on its own five minutes after
#       the last run (a test session that was cut short).
#   wine_session.sh stop WINESERVER PREFIX            ends the server now.
set -eu
action=$1
wineserver=$2
case $action in
start)
  wrapper=$3
  export WINEPREFIX=$4 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
  mkdir -p "$WINEPREFIX"
  # A server left by an earlier session may be on its way out: end it and wait, so that the
  # one started here is the one every run finds (a run that finds none starts its own, which
  # lasts only as long as that run, and each run then pays Wine's start-up again). The server
  # holds no stream of this script, or the test would wait for it to end.
  "$wineserver" -k 2> /dev/null || true
  "$wineserver" -w 2> /dev/null || true
  "$wineserver" -p300 > /dev/null 2>&1
  # The first run sets the prefix up and prints what it did; later runs print nothing.
  "$wrapper" --version > "$WINEPREFIX/first-run.log" 2>&1 || {
    cat "$WINEPREFIX/first-run.log" >&2
    exit 1
  }
  "$wrapper" --version | grep -q '^railconv ' || {
    echo "railconv.exe does not run under Wine" >&2
    exit 1
  }
  ;;
stop)
  WINEPREFIX=$3 "$wineserver" -k 2> /dev/null || true
  ;;
*)
  echo "usage: wine_session.sh start|stop ..." >&2
  exit 2
  ;;
esac
