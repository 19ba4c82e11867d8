#!/usr/bin/env bash
# The request budget: counts the wineserver requests of perchling.exe's own threads over
# a few hundred heartbeat ticks on a still captioned target and over 200 followed moves of
# it, then over a few hundred ticks of a flock of three mascots on three still windows,
# and fails when a still tick or a followed move costs more than the budget kept in
# request_budget.tsv beside the figure it came from. The count is exact (a server trace),
# never a time. Runs in a Wine session of its own (CTest starts it through
# scripts/wine-session), since the traced server must serve this program alone.
#   tests/e2e/request_budget_run.sh COST-DRIVER.exe [BUDGET.tsv] [PACK]
# PACK (a --pack of the driver) counts the same with that character and holds it to the
# still tick's budget: "talking" has its balloon up through the still phase. A followed
# move is printed, not judged: a balloon up moves a second window with the mascot, and
# how many moves find it up depends on when its time ends.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
driver=$1
budgets=${2:-$here/request_budget.tsv}
pack=()
[ -n "${3:-}" ] && pack=(--pack "$3")
log=$(mktemp /tmp/perchling-budget.XXXXXX)
flock_log=$(mktemp /tmp/perchling-budget-flock.XXXXXX)
trap 'rm -f "$log" "$flock_log"' EXIT
"$here/../bench/wine_cost_run.sh" --count-requests "$driver" --still-seconds 4 --moves 200 "${pack[@]}" >"$log" 2>&1
# The flock's run: its moving phase only ends the run, and is not judged. With a PACK the
# one mascot's run is all.
whole=1
[ ${#pack[@]} -eq 0 ] || whole=0
if [ "$whole" = 1 ]; then
  "$here/../bench/wine_cost_run.sh" --count-requests "$driver" --flock 3 --still-seconds 4 --moves 20 >"$flock_log" 2>&1
fi
awk -v budgets="$budgets" -v flock_log="$flock_log" -v whole="$whole" '
  function fields(line, v,   i, kv, n, parts) {
    n = split(line, parts, " ")
    for (i = 3; i <= n; i++) { split(parts[i], kv, "="); v[kv[1]] = kv[2] }
  }
  BEGIN {
    while ((getline line < budgets) > 0) {
      if (line ~ /^#/ || line == "") continue
      split(line, f, "\t"); budget[f[1]] = f[3]; measured[f[1]] = f[2]
    }
    while ((getline line < flock_log) > 0) {
      split(line, w, " ")
      if (w[1] == "summary-requests" && w[2] == "still") {
        delete v; fields(line, v); flock_ticks = v["ticks"]; flock_requests = v["requests"]
      }
      if (w[1] == "flock:") flock_seats = line
    }
  }
  $1 == "summary-requests" { delete v; fields($0, v); ticks[$2] = v["ticks"]; requests[$2] = v["requests"] }
  $1 == "summary" && $2 == "moving" { delete v; fields($0, v); followed = v["followed"]; moves = v["moves"] }
  END {
    if (ticks["still"] < 100 || ticks["moving"] < 100 || (whole && flock_ticks < 100)) {
      printf "too few heartbeat ticks counted (still %d, moving %d, the flock still %d): no trace, or the program did not tick\n",
             ticks["still"], ticks["moving"], flock_ticks
      exit 1
    }
    # A machine too busy to give the program a tick between two moves makes one follow
    # of both; most moves must be followed each on its own.
    if (moves == 0 || followed < moves * 0.9) { printf "the mascot followed %d of %d moves\n", followed, moves; exit 1 }
    # Three mascots on three windows of their own, or the flock figure is not one.
    if (whole && flock_seats !~ /3 mascots shown for 3 targets, 3 targets with a mascot/) {
      printf "the flock did not sit on its three windows: %s\n", flock_seats == "" ? "no flock line" : flock_seats
      exit 1
    }
    tick = requests["still"] / ticks["still"]
    move = (requests["moving"] - ticks["moving"] * tick) / followed
    flock = whole ? flock_requests / flock_ticks : 0
    status = 0
    printf "still tick: %.2f requests (%d over %d ticks); budget %s, measured before %s\n",
           tick, requests["still"], ticks["still"], budget["still_tick"], measured["still_tick"]
    printf "followed move: %.2f requests (%d over %d ticks, %d moves); budget %s, measured before %s\n",
           move, requests["moving"], ticks["moving"], followed, budget["followed_move"], measured["followed_move"]
    if (whole) printf "still tick, 3 mascots on 3 windows: %.2f requests (%d over %d ticks); budget %s, measured before %s\n",
           flock, flock_requests, flock_ticks, budget["still_tick_3_mascots"], measured["still_tick_3_mascots"]
    if (tick > budget["still_tick"] + 0) { print "a still tick costs more than its budget"; status = 1 }
    if (whole && move > budget["followed_move"] + 0) { print "a followed move costs more than its budget"; status = 1 }
    if (whole && flock > budget["still_tick_3_mascots"] + 0) { print "a still tick of three mascots costs more than its budget"; status = 1 }
    # What the flock may cost at most: two requests a tick for each further mascot.
    if (budget["still_tick_3_mascots"] + 0 > budget["still_tick"] + 4) {
      print "the budget of three mascots is more than four requests above one mascot'"'"'s"; status = 1
    }
    exit status
  }' "$log"
status=$?
if [ "$status" != 0 ]; then
  echo "--- the count run:"
  cat "$log"
  echo "--- the flock's count run:"
  cat "$flock_log"
fi
exit "$status"
