#!/usr/bin/env bash
# Runs cost_driver.exe inside a Wine session and watches, from the Linux side, what the
# driver cannot see under Wine: the CPU time of the mascot's own Linux process (all of
# its threads), of this session's wineserver and of the X server, read from /proc once
# a second and split by the driver's phase marks.
#   scripts/wine-session tests/bench/wine_cost_run.sh build/<dir>/tests/bench/cost_driver.exe
set -uo pipefail
exe=$1
work=$(mktemp -d /tmp/perchling-cost.XXXXXX)
trap 'rm -rf "$work"' EXIT
hz=$(getconf CLK_TCK)

( wine "$exe" 2>&1 | while IFS= read -r line; do echo "$(date +%s.%N) OUT ${line%$'\r'}"; done ) >"$work/driver" &
runner=$!

ticks() { [ -n "$1" ] && awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
rss() { [ -n "$1" ] && awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
in_session() { { tr '\0' '\n' <"/proc/$1/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; }
first_in_session() { for p in "$@"; do if in_session "$p"; then echo "$p"; return; fi; done; }

while kill -0 "$runner" 2>/dev/null; do
  server=$(first_in_session $(pgrep -x 'wineserver(64)?'))
  mascot=$(first_in_session $(pgrep -f 'perchling-cost.*perchling\.exe'))
  display=$(pgrep -f "Xvfb ${DISPLAY:-none} " | head -1)
  echo "$(date +%s.%N) CPU $(ticks "$server") $(ticks "$mascot") $(ticks "$display") $(rss "$mascot")" >>"$work/samples"
  sleep 1
done

sed 's/^[0-9.]* OUT //' "$work/driver"
echo
echo "Linux side, % of one processor (each span runs from the sample before the phase to the one after):"
sort -n "$work/samples" "$work/driver" | awk -v hz="$hz" '
  $2 == "CPU" { t = $1; s = $3; m = $4; x = $5; r = $6
                if (open != "") {
                  p = open; d = t - t0[p]
                  printf "%-7s %5.1f s  perchling.exe %5.2f %%  wineserver %5.2f %%  Xvfb %5.2f %%  perchling.exe VmRSS %d -> %d KiB\n",
                         p, d, 100 * (m - m0[p]) / hz / d, 100 * (s - s0[p]) / hz / d,
                         100 * (x - x0[p]) / hz / d, r0[p], r
                  open = ""
                }
                lt = t; ls = s; lm = m; lx = x; lr = r }
  $3 == "phase" && $5 == "begins" { t0[$4] = lt; s0[$4] = ls; m0[$4] = lm; x0[$4] = lx; r0[$4] = lr }
  $3 == "phase" && $5 == "ends" { open = $4 }'
