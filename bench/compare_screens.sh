#!/bin/sh
# Frame times of every screen in the software renderer from two builds, run by turns in one go so
# that both see the same machine load: each round runs every screen in the old build, then in
# the new one. Prints the median of the rounds per screen and build, and the speed-up.
#
#   bench/compare_screens.sh OLD_BUILD/gloamwright_bench NEW_BUILD/gloamwright_bench [ROUNDS]
set -eu
old=$1
new=$2
rounds=${3:-3}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
filter='BM_Screen|BM_ClearPresent'
i=0
while [ "$i" -lt "$rounds" ]; do
    "$old" --benchmark_filter="$filter" --benchmark_min_time=1 --benchmark_format=csv 2>/dev/null >"$out/old_$i.csv"
    "$new" --benchmark_filter="$filter" --benchmark_min_time=1 --benchmark_format=csv 2>/dev/null >"$out/new_$i.csv"
    i=$((i + 1))
done
python3 - "$out" "$rounds" <<'PY'
import csv, statistics, sys, os
out, rounds = sys.argv[1], int(sys.argv[2])
def times(kind):
    t = {}
    for i in range(rounds):
        with open(os.path.join(out, f"{kind}_{i}.csv")) as f:
            rows = [r for r in f if r.startswith('"BM_') or r.startswith("BM_")]
        for r in csv.reader(rows):
            t.setdefault(r[0].strip('"'), []).append(float(r[3]) / (1e6 if r[4] == "ns" else 1e3 if r[4] == "us" else 1))
    return {k: statistics.median(v) for k, v in t.items()}
o, n = times("old"), times("new")
print(f"{'screen':28} {'old ms':>9} {'new ms':>9} {'speed-up':>9}")
for k in o:
    if k in n:
        print(f"{k:28} {o[k]:9.2f} {n[k]:9.2f} {o[k] / n[k]:8.2f}x")
PY
