#!/usr/bin/env bash
# Builds the game (optimised) and starts it; extra arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGW_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target gloamwright
exec "$root/build/release/gloamwright" "$@"
