#!/usr/bin/env bash
# Builds the game the way the README's start command does, in a clean build folder, and checks that
# the build brought its data folder and that the main menu draws its art from it: a menu drawn
# with the data folder must differ from one drawn on the fallbacks where the backdrop and the
# tokens chip's coin icon are.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${GW_BUILD_DIR:-$root/build}/start"
rm -rf "$out"
mkdir -p "$out/user" "$out/empty"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

if ! GW_BUILD_DIR="$out" "$root/tools/run.sh" --user-dir "$out/user" \
    --screenshot "$out/menu.png" --after 1 >"$out/run.log" 2>&1; then
  tail -n 40 "$out/run.log"
  echo "start check: the start command failed" >&2
  exit 1
fi
data="$out/release/assets"
for f in art/bg art/ui/icons audio/sfx audio/music; do
  if [ ! -e "$data/$f" ]; then
    echo "start check: the start command's build has no $data/$f" >&2
    exit 1
  fi
done
if grep -q "no game data folder" "$out/run.log"; then
  echo "start check: the game started without its data folder" >&2
  exit 1
fi
GLOAMWRIGHT_DATA_DIR="$out/empty" "$out/release/gloamwright" --user-dir "$out/user" \
  --screenshot "$out/fallback.png" --after 1 >/dev/null 2>&1
python3 "$root/tools/png_regions.py" "$out/menu.png" "$out/fallback.png"
echo "start check: the start command's build draws the menu with its data folder"
