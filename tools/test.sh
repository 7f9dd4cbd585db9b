#!/usr/bin/env bash
# Builds everything and runs every test: the full build (engine and screen tests headless), then
# every layer's tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/deps.sh"

# Tests never need a display or a sound card.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs="${GW_JOBS:-$(nproc)}"
# Separate build folders let several checkouts or engineers run this at once.
out="${GW_BUILD_DIR:-$root/build}"

# Formatting first: it takes seconds and names the files to fix.
"$root/tools/format.sh" --check

cmake -S "$root" -B "$out/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGW_WERROR=ON >/dev/null
cmake --build "$out/test" -j "$jobs"
(cd "$out/test" && ctest --output-on-failure -j "$jobs" --timeout 600)
# What `cmake --install` gives a player's system, checked in a temporary DESTDIR.
"$root/tools/check_install.sh" "$out/test"

cmake -S "$root" -B "$out/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGW_WERROR=ON \
  -DGW_SANITIZE=ON -DGW_ONLY_CORE=OFF -DGW_BUILD_BENCH=OFF >/dev/null
cmake --build "$out/asan" -j "$jobs"
(cd "$out/asan" && ctest --output-on-failure -j "$jobs" --timeout 900 -L 'rules|artcore|engine|game')

# A saved run continued at a random stop ends as the same run played straight through: a few
# hundred seeded runs of each mode.
for mode in tower builder; do
  "$out/test/gloamwright" simulate --resume-check --runs 300 --mode "$mode" --jobs "$jobs"
done

# The loaders of outside data under libFuzzer, sharing one time budget: the profile, the saved run,
# the update feed, and the puppet's data files (rig, looks, items, weapons). Any crash fails the run.
cmake -S "$root" -B "$out/fuzz" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGW_FUZZ=ON -DGW_BUILD_BENCH=OFF >/dev/null
cmake --build "$out/fuzz" -j "$jobs" --target profile_fuzz run_fuzz feed_fuzz data_files_fuzz
budget="${GW_FUZZ_SECONDS:-45}"
fuzz() {  # name, share of the budget in percent, seed folder, longest input
  local name="$1" seconds=$(( budget * $2 / 100 )) seeds="$root/tests/fuzz/$3"
  (( seconds >= 1 )) || seconds=1
  mkdir -p "$out/fuzz/corpus_$name"
  if ! "$out/fuzz/$name" -max_total_time="$seconds" -rss_limit_mb=4096 -max_len="$4" \
      -artifact_prefix="$out/fuzz/${name}_" "$out/fuzz/corpus_$name" "$seeds" >"$out/fuzz/$name.log" 2>&1; then
    tail -n 60 "$out/fuzz/$name.log"
    echo "$name found a crash" >&2
    exit 1
  fi
  echo "$name: $(grep -Eo 'Done [0-9]+ runs' "$out/fuzz/$name.log" | tail -n 1) in ${seconds} s, no crash"
}
fuzz profile_fuzz 30 profile_seeds 200000
fuzz run_fuzz 20 run_seeds 200000
fuzz feed_fuzz 15 feed_seeds 200000
fuzz data_files_fuzz 35 data_file_seeds 100000

# The README's start command on a clean build folder: the game it builds must bring its art.
"$root/tools/check_start.sh"
