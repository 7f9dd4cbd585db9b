#!/usr/bin/env bash
# Builds the game (optimised) and starts it; extra arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/deps.sh"
out="${GW_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$out/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGW_BUILD_BENCH=OFF >/dev/null
cmake --build "$out/release" --target gloamwright
exec "$out/release/gloamwright" "$@"
