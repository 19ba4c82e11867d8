#!/usr/bin/env bash
# The running mascot's cost under Wine against its yardsticks, one program at a time,
# each in a Wine session of its own (private display, fresh prefix): an empty topmost
# window, the same with the mascot's 1 ms timer around an empty handler, that with a
# tray icon, perchling.exe as built from earlier commits, and this build's. For each:
# CPU of the program plus its wineserver over a still and a moving target
# (tests/bench/wine_cost_run.sh), then, in a run of its own with the server's trace on,
# wineserver requests a timer tick. Prints a Markdown table.
#   tests/bench/wine_cost_compare.sh [--build DIR] [--before REV]... [--rounds N]
#   tests/bench/wine_cost_compare.sh --timer-only [--rounds N] [--week ROUNDS] [--flock N]
#                                           (the timer-only program and this build alone,
#                                           then the week in minutes of week_driver.exe;
#                                           with --flock, the timer-only program over N
#                                           windows and this build with N mascots on them
#                                           too, and the week with N mascots)
#   tests/bench/wine_cost_compare.sh --memory-minutes N     (perchling.exe alone, moving)
#   tests/bench/wine_cost_compare.sh --table LOGDIR         (the table of an earlier run)
# Each earlier commit (5fbe5d5 unless named) is built once into /tmp (win64 preset, the
# perchling target only).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/win64
befores=()
rounds=1
memory_minutes=0
table_only=
timer_only=
week_rounds=0
flock=1
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --before) befores+=("$2"); shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --memory-minutes) memory_minutes=$2; shift 2 ;;
    --table) table_only=$2; shift 2 ;;
    --timer-only) timer_only=1; shift ;;
    --week) week_rounds=$2; shift 2 ;;
    --flock) flock=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--before REV]... [--rounds N] [--memory-minutes N]" >&2; exit 2 ;;
  esac
done
[ ${#befores[@]} -gt 0 ] || [ -n "$timer_only" ] || befores=(5fbe5d5)
# The table from a run's logs: one row a program, the figures of several rounds as their range.
print_table() {
local logs=$1 rounds
rounds=$(cat "$logs/rounds")
NAMES=$(cat "$logs/names") awk -v rounds="$rounds" -v count="$(wc -l <"$logs/names")" -v logs="$logs" '
  function range(lo, hi, fmt) { return sprintf(fmt, lo) (sprintf(fmt, lo) == sprintf(fmt, hi) ? "" : "–" sprintf(fmt, hi)) }
  function note(key, value) {
    if (!(key in lo) || value < lo[key]) lo[key] = value
    if (!(key in hi) || value > hi[key]) hi[key] = value
    sum[key] += value; n[key]++
  }
  function mean(key) { return n[key] ? sum[key] / n[key] : 0 }
  function fields(line, v,   i, kv, n, parts) {
    n = split(line, parts, " ")
    for (i = 3; i <= n; i++) { split(parts[i], kv, "="); v[kv[1]] = kv[2] }
  }
  BEGIN {
    split(ENVIRON["NAMES"], name, "\n")
    print "| Program | CPU, still target | CPU, moving target | wineserver requests a tick, still / moving | follow median / p95 | working set |"
    print "|---|---|---|---|---|---|"
    for (p = 0; p < count; p++) {
      delete lo; delete hi; delete sum; delete n; delete req
      for (r = 1; r <= rounds; r++) {
        file = logs "/cpu-" p "-" r ".log"
        while ((getline line < file) > 0) {
          split(line, w, " ")
          if (w[1] == "summary-cpu") {
            delete v; fields(line, v); note(w[2] "cpu", v["program"] + v["wineserver"])
            if (w[2] == "still") {
              run[r, "stillcpu"] = v["program"] + v["wineserver"]
              if (name[p + 1] ~ /^1 ms timer/) run[r, "base"] = run[r, "stillcpu"]
            }
          }
          if (w[1] == "summary") {
            delete v; fields(line, v)
            if (w[2] == "still") note("ws", v["working_set_end"] / 1024)
            if (w[2] == "moving" && v["followed"] > 0) {
              note("median", v["median_ms"]); note("p95", v["p95_ms"]); note("followed", v["followed"]); moves = v["moves"]
            }
          }
        }
        close(file)
      }
      file = logs "/count-" p ".log"
      while ((getline line < file) > 0) {
        split(line, w, " ")
        if (w[1] == "summary-requests") { delete v; fields(line, v); req[w[2]] = v["ticks"] > 0 ? sprintf("%.1f", v["per_tick"]) : (v["requests"] > 0 ? "no ticks" : "none") }
      }
      close(file)
      if (name[p + 1] ~ /^1 ms timer/) { base = mean("stillcpu"); is_base = 1 } else is_base = 0
      still = range(lo["stillcpu"], hi["stillcpu"], "%.2f") " %"
      if (!is_base && base > 0 && name[p + 1] ~ /^perchling/) {
        still = still sprintf(" (× %.2f", mean("stillcpu") / base)
        # Each run against the run of the timer-only program in the same round.
        each = ""
        for (r = 1; r <= rounds; r++) if ((r, "stillcpu") in run && (r, "base") in run && run[r, "base"] > 0)
          each = each (each == "" ? "; runs " : ", ") sprintf("%.2f", run[r, "stillcpu"] / run[r, "base"])
        still = still each ")"
      }
      follow = ("median" in lo) ? range(lo["median"], hi["median"], "%.1f") " / " range(lo["p95"], hi["p95"], "%.1f") " ms, " range(lo["followed"], hi["followed"], "%d") " of " moves " followed" : "—"
      printf "| %s | %s | %s | %s / %s | %s | %s MiB |\n", name[p + 1], still,
             range(lo["movingcpu"], hi["movingcpu"], "%.2f") " %", req["still"], req["moving"], follow,
             range(lo["ws"], hi["ws"], "%.1f")
    }
  }'
echo
echo "CPU: the program's Linux process plus its session's wineserver, % of one core, range"
echo "over $rounds run(s); (× n): mean against the timer-only program's mean. 20 s still,"
echo "400 moves every 50 ms; requests counted in a run of their own."
}


[ -z "$table_only" ] || { print_table "$table_only"; exit 0; }

driver=$build/tests/bench/cost_driver.exe
bench=$build/tests/bench
for f in "$driver" "$bench/bench_empty_window.exe" "$bench/bench_timer_window.exe" \
         "$bench/bench_tray_window.exe" "$build/perchling.exe"; do
  [ -f "$f" ] || { echo "missing $f: build the win64 preset first" >&2; exit 1; }
done
logs=$(mktemp -d /tmp/perchling-compare.XXXXXX)
session() { "$root/scripts/wine-session" "$root/tests/bench/wine_cost_run.sh" "$@"; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

if [ "$memory_minutes" -gt 0 ]; then
  echo "load average at start: $(load)"
  session "$driver" --program "$build/perchling.exe" --memory-minutes "$memory_minutes" | tee "$logs/memory.log"
  echo "load average at end: $(load)"
  awk '/^summary memory / {
         for (i = 3; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
         printf "\nprivate bytes (commit) over %s moves: start %.1f MiB, end %.1f MiB, max %.1f MiB\n",
                v["moves"], v["private_start"] / 1024, v["private_end"] / 1024, v["private_max"] / 1024
         printf "working set: end %.1f MiB, max %.1f MiB\n", v["working_set_end"] / 1024, v["working_set_max"] / 1024
       }' "$logs/memory.log"
  echo "logs: $logs"
  exit 0
fi

names=("empty window" "1 ms timer, empty handler" "timer and tray icon")
programs=("$bench/bench_empty_window.exe" "$bench/bench_timer_window.exe" "$bench/bench_tray_window.exe")
# The driver's own arguments for each program's runs beside --program.
extras=("" "" "")
if [ -n "$timer_only" ]; then
  names=("1 ms timer, empty handler")
  programs=("$bench/bench_timer_window.exe")
  extras=("")
fi
# The earlier programs, each built from its own sources in a scratch copy.
for rev in ${befores[@]+"${befores[@]}"}; do
  dir=/tmp/perchling-cost-before-$rev
  if [ ! -f "$dir/build/win64/perchling.exe" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    git -C "$root" archive "$rev" | tar -x -C "$dir"
    (cd "$dir" && cmake --preset win64 >/dev/null && cmake --build --preset win64 -j 6 --target perchling >/dev/null)
  fi
  names+=("perchling.exe $rev")
  programs+=("$dir/build/win64/perchling.exe")
  extras+=("")
done
after_rev=$(git -C "$root" rev-parse --short HEAD)
git -C "$root" diff --quiet HEAD -- src resources || after_rev="$after_rev with changes"
names+=("perchling.exe $after_rev (this build)")
programs+=("$build/perchling.exe")
extras+=("")
# The flock after the lone mascot: its yardstick (the timer-only program over the same
# windows) first, so the table measures each against the one before it.
if [ "$flock" -gt 1 ]; then
  names+=("1 ms timer, empty handler, $flock windows" "perchling.exe $after_rev (this build), $flock mascots")
  programs+=("$bench/bench_timer_window.exe" "$build/perchling.exe")
  extras+=("--flock $flock" "--flock $flock")
fi

printf '%s\n' "${names[@]}" >"$logs/names"
echo "$rounds" >"$logs/rounds"

echo "load average at start: $(load)"
# Round by round, each program once a round, so each run of the mascot has a run of the
# yardsticks beside it on the machine as loaded then.
for ((r = 1; r <= rounds; r++)); do
  for ((i = 0; i < ${#programs[@]}; i++)); do
    echo "${names[i]}: CPU run $r of $rounds" >&2
    # shellcheck disable=SC2086  # the extra arguments are words
    session "$driver" --program "${programs[i]}" ${extras[i]} >"$logs/cpu-$i-$r.log" 2>&1
  done
done
for ((i = 0; i < ${#programs[@]}; i++)); do
  echo "${names[i]}: counting run" >&2
  # shellcheck disable=SC2086
  session --count-requests "$driver" --program "${programs[i]}" ${extras[i]} >"$logs/count-$i.log" 2>&1
done
echo "load average at end: $(load)"
echo "logs: $logs"
echo
print_table "$logs"

# The week in minutes: this build with the sample pack, its counts along the way.
if [ "$week_rounds" -gt 0 ]; then
  week=$build/tests/bench/week_driver.exe
  [ -f "$week" ] || { echo "missing $week: build the win64 preset first" >&2; exit 1; }
  echo
  echo "week in minutes, $week_rounds rounds:" >&2
  "$root/scripts/wine-session" wine "$week" --rounds "$week_rounds" --mascots "$flock" >"$logs/week.log" 2>&1 || true
  grep -v '^sample ' "$logs/week.log"
fi
