#!/usr/bin/env bash
# Builds the Debian package of the game (optimised, installed under /usr) and prints its path.
# Install it with: sudo apt-get install ./<package>.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/deps.sh"
out="${GW_BUILD_DIR:-$root/build}/package"

# Only what the package holds is built: the game, its data folder, its icons and manual page.
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DGW_BUILD_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$out" -j "${GW_JOBS:-$(nproc)}" --target gloamwright data_folder dist_files
rm -f "$out"/*.deb
(cd "$out" && cpack -G DEB >/dev/null)
deb="$(ls "$out"/*.deb)"
echo "$deb"
