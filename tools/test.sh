#!/usr/bin/env bash
# Builds everything and runs every test: the full build (engine and screen tests headless), and the
# rules and art layers again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/deps.sh"

# Tests never need a display or a sound card.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs="${GW_JOBS:-$(nproc)}"
# Separate build folders let several checkouts or engineers run this at once.
out="${GW_BUILD_DIR:-$root/build}"

cmake -S "$root" -B "$out/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGW_WERROR=ON >/dev/null
cmake --build "$out/test" -j "$jobs"
(cd "$out/test" && ctest --output-on-failure -j "$jobs" --timeout 600)
# What `cmake --install` gives a player's system, checked in a temporary DESTDIR.
"$root/tools/check_install.sh" "$out/test"

cmake -S "$root" -B "$out/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGW_WERROR=ON \
  -DGW_SANITIZE=ON -DGW_ONLY_CORE=ON >/dev/null
cmake --build "$out/asan" -j "$jobs"
(cd "$out/asan" && ctest --output-on-failure -j "$jobs" --timeout 600 -L 'rules|artcore')

# The profile loader under libFuzzer, for a bounded time: any crash fails the run.
cmake -S "$root" -B "$out/fuzz" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGW_FUZZ=ON >/dev/null
cmake --build "$out/fuzz" -j "$jobs" --target profile_fuzz
mkdir -p "$out/fuzz/corpus"
if ! "$out/fuzz/profile_fuzz" -max_total_time="${GW_FUZZ_SECONDS:-45}" -rss_limit_mb=4096 \
    -max_len=200000 -artifact_prefix="$out/fuzz/" \
    "$out/fuzz/corpus" "$root/tests/fuzz/profile_seeds" >"$out/fuzz/fuzz.log" 2>&1; then
  tail -n 60 "$out/fuzz/fuzz.log"
  echo "profile fuzzing found a crash" >&2
  exit 1
fi
echo "profile fuzzing: $(grep -Eo 'Done [0-9]+ runs' "$out/fuzz/fuzz.log" | tail -n 1), no crash"

# The README's start command on a clean build folder: the game it builds must bring its art.
"$root/tools/check_start.sh"
