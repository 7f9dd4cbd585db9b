#!/usr/bin/env bash
# Builds everything and runs every test: the full build (engine and screen tests headless), and the
# rules and art layers again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/deps.sh"

# Tests never need a display or a sound card.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs="${GW_JOBS:-$(nproc)}"

cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGW_WERROR=ON >/dev/null
cmake --build "$root/build/test" -j "$jobs"
(cd "$root/build/test" && ctest --output-on-failure -j "$jobs" --timeout 600)

cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGW_WERROR=ON \
  -DGW_SANITIZE=ON -DGW_ONLY_CORE=ON >/dev/null
cmake --build "$root/build/asan" -j "$jobs"
(cd "$root/build/asan" && ctest --output-on-failure -j "$jobs" --timeout 600 -L 'rules|artcore')

# The profile loader under libFuzzer, for a bounded time: any crash fails the run.
cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGW_FUZZ=ON >/dev/null
cmake --build "$root/build/fuzz" -j "$jobs" --target profile_fuzz
mkdir -p "$root/build/fuzz/corpus"
if ! "$root/build/fuzz/profile_fuzz" -max_total_time="${GW_FUZZ_SECONDS:-45}" -rss_limit_mb=4096 \
    -max_len=200000 -artifact_prefix="$root/build/fuzz/" \
    "$root/build/fuzz/corpus" "$root/tests/fuzz/profile_seeds" >"$root/build/fuzz/fuzz.log" 2>&1; then
  tail -n 60 "$root/build/fuzz/fuzz.log"
  echo "profile fuzzing found a crash" >&2
  exit 1
fi
echo "profile fuzzing: $(grep -Eo 'Done [0-9]+ runs' "$root/build/fuzz/fuzz.log" | tail -n 1), no crash"
