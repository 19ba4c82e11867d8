#!/usr/bin/env bash
# The two-monitor checks, in a Wine session of their own (CTest runs this through
# scripts/wine-session with PERCHLING_MONITORS): first with both monitors, then with the
# second one unplugged, then with it plugged in again elsewhere. Wine reads the monitors
# when its server starts, so the server is ended between the phases.
#   tests/e2e/monitors_run.sh WINE-RUN TEST-PROGRAM.exe
set -uo pipefail
wine_run=$1
program=$2
results=${GTEST_OUTPUT:-}
# Each phase writes results of its own.
phase() {
  local name=$1 filter=$2
  if [ -n "$results" ]; then
    GTEST_OUTPUT="${results%.xml}_${name}.xml" PERCHLING_MONITORS_PHASE=$name "$wine_run" "$program" --gtest_filter="$filter"
  else
    PERCHLING_MONITORS_PHASE=$name "$wine_run" "$program" --gtest_filter="$filter"
  fi
}
status=0
phase two 'TwoMonitors.*' || status=$?
xrandr --delmonitor M1 >/dev/null || status=1
wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1
phase gone 'SecondMonitorGone.*'
gone=$?
[ "$status" = 0 ] && status=$gone
# Plugged in again, 32 pixels higher.
xrandr --setmonitor M1 "1024/271x768/203+1280+0" none >/dev/null || status=1
wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1
phase moved 'SecondMonitorMoved.*'
moved=$?
[ "$status" = 0 ] && status=$moved
exit "$status"
