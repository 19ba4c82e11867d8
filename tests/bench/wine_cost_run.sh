#!/usr/bin/env bash
# Runs cost_driver.exe inside a Wine session and watches, from the Linux side, what the
# driver cannot see under Wine: the CPU time of the measured program's own Linux process
# (all of its threads), of this session's wineserver and of the X server, read from /proc
# once a second and split by the driver's phase marks.
#   scripts/wine-session tests/bench/wine_cost_run.sh [--count-requests] DRIVER.exe [DRIVER ARGS]
# With --count-requests the session's wineserver runs with its request trace on, and the
# requests of the measured program's threads are counted by phase instead: per timer
# tick (the mascot's stop of its timer opens each tick) and by request. Tracing slows
# the server, so the CPU figures of such a run mean nothing; count in a run of its own.
# PERCHLING_COST_TRACE=FILE keeps the trace.
set -uo pipefail
count=0
if [ "${1:-}" = --count-requests ]; then count=1; shift; fi
exe=$1
shift
program=perchling.exe
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  [ "${args[i]}" = --program ] && program=$(basename "${args[i + 1]:-}")
done
work=$(mktemp -d /tmp/perchling-costrun.XXXXXX)
trap 'rm -rf "$work"' EXIT
hz=$(getconf CLK_TCK)

if [ "$count" = 1 ]; then
  # A server of our own with its trace on, started before any client of this prefix.
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  wineserver -f -d1 2>"$work/trace" &
  server_job=$!
  sleep 1
fi

( wine "$exe" "$@" 2>&1 | while IFS= read -r line; do echo "$(date +%s.%N) OUT ${line%$'\r'}"; done ) >"$work/driver" &
runner=$!

ticks() { [ -n "$1" ] && awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
rss() { [ -n "$1" ] && awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
in_session() { { tr '\0' '\n' <"/proc/$1/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; }
first_in_session() { for p in "$@"; do if in_session "$p"; then echo "$p"; return; fi; done; }
pattern="perchling-cost-[0-9]+.$(printf '%s' "$program" | sed 's/[.]/[.]/g')"

while kill -0 "$runner" 2>/dev/null; do
  if [ "$count" = 0 ]; then
    server=$(first_in_session $(pgrep -x 'wineserver(64)?'))
    measured=$(first_in_session $(pgrep -f "$pattern"))
    display=$(pgrep -f "Xvfb ${DISPLAY:-none} " | head -1)
    echo "$(date +%s.%N) CPU $(ticks "$server") $(ticks "$measured") $(ticks "$display") $(rss "$measured")" >>"$work/samples"
  fi
  sleep 1
done

sed 's/^[0-9.]* OUT //' "$work/driver"
echo

if [ "$count" = 1 ]; then
  wineserver -k >/dev/null 2>&1
  wait "$server_job" 2>/dev/null
  # PERCHLING_COST_TRACE=FILE keeps the whole trace for reading request by request.
  [ -n "${PERCHLING_COST_TRACE:-}" ] && cp "$work/trace" "$PERCHLING_COST_TRACE"
  threads=$(sed -n 's/^[0-9.]* OUT threads of the program: *//p' "$work/driver" | tr ' ' '\n' | sort -u | tr '\n' ' ')
  echo "wineserver requests of $program (threads $threads) by phase:"
  awk -v threads="$threads" -v program="$program" '
    BEGIN { n = split(threads, t, " "); for (i = 1; i <= n; i++) mine[t[i]] = 1 }
    /name=L"perchling-cost-mark-/ {
      match($0, /perchling-cost-mark-[a-z]+-[a-z]+/)
      split(substr($0, RSTART, RLENGTH), m, "-")
      if (m[5] == "begins") { phase = m[4]; delete seen; requests = 0; tickcount = 0; order[++phases] = phase }
      else if (phase != "") {
        printf "%-7s %d requests, %d timer ticks: %.1f requests a tick\n", phase, requests, tickcount,
               tickcount ? requests / tickcount : 0
        fflush()
        for (name in seen) printf "  %-26s %6d  %5.2f a tick\n", name, seen[name], tickcount ? seen[name] / tickcount : 0 | "sort -k2 -nr"
        close("sort -k2 -nr")
        printf "summary-requests %s per_tick=%.2f ticks=%d requests=%d\n", phase,
               tickcount ? requests / tickcount : 0, tickcount, requests
        phase = ""
      }
      next
    }
    phase != "" && /^[0-9a-f]+: [a-z_0-9]+\(/ && !/^[0-9a-f]+: [a-z_0-9]+\(\) = / {
      id = substr($1, 1, length($1) - 1)
      if (!(id in mine)) next
      name = $2; sub(/\(.*/, "", name)
      ++requests; ++seen[name]
      if (name == "kill_win_timer") ++tickcount
    }' "$work/trace"
  exit 0
fi

echo "Linux side, % of one processor (each span runs from the sample before the phase to the one after):"
sort -n "$work/samples" "$work/driver" | awk -v hz="$hz" -v program="$program" '
  $2 == "CPU" { t = $1; s = $3; m = $4; x = $5; r = $6
                if (open != "") {
                  p = open; d = t - t0[p]
                  pm = 100 * (m - m0[p]) / hz / d; ps = 100 * (s - s0[p]) / hz / d
                  px = 100 * (x - x0[p]) / hz / d
                  printf "%-7s %5.1f s  %s %5.2f %%  wineserver %5.2f %%  Xvfb %5.2f %%  %s VmRSS %d -> %d KiB\n",
                         p, d, program, pm, ps, px, program, r0[p], r
                  printf "summary-cpu %s program=%.2f wineserver=%.2f xvfb=%.2f\n", p, pm, ps, px
                  open = ""
                }
                lt = t; ls = s; lm = m; lx = x; lr = r }
  $3 == "phase" && $5 == "begins" { t0[$4] = lt; s0[$4] = ls; m0[$4] = lm; x0[$4] = lx; r0[$4] = lr }
  $3 == "phase" && $5 == "ends" { open = $4 }'
