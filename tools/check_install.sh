#!/usr/bin/env bash
# Installs a built tree into a temporary DESTDIR and checks what a player's system would get: every
# file in its place, a desktop entry and AppStream metadata that validate, a manual page that renders,
# and an installed game that finds its art through the installed share folder alone.
# Usage: tools/check_install.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: tools/check_install.sh BUILD_DIR}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset GLOAMWRIGHT_DATA_DIR

work="$(mktemp -d /tmp/gw_install_XXXXXX)"
trap 'rm -rf "$work"' EXIT
dest="$work/root"
failures=0
fail() {
  echo "install check: $*" >&2
  failures=$((failures + 1))
}

DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$work/install.log"
usr="$dest/usr"
app_id="$(basename "$(ls "$usr/share/applications/"*.desktop)" .desktop)"

expect=(
  bin/gloamwright
  share/applications/$app_id.desktop
  share/metainfo/$app_id.metainfo.xml
  share/man/man6/gloamwright.6
  share/doc/gloamwright/README.md
  share/gloamwright/art/bg/title.png
  share/gloamwright/art/ui/icons/map_fight.png
  share/gloamwright/audio/sfx/click_1.wav
)
for size in 16 22 24 32 48 64 128 256 512; do
  expect+=("share/icons/hicolor/${size}x${size}/apps/gloamwright.png")
done
for f in "${expect[@]}"; do
  [ -s "$usr/$f" ] || fail "missing $f"
done
[ -x "$usr/bin/gloamwright" ] || fail "bin/gloamwright is not executable"
# The whole data folder of the build, every file of it.
(cd "$build/assets" && find . -type f | sort) >"$work/built"
(cd "$usr/share/gloamwright" && find . -type f | sort) >"$work/installed"
diff -u "$work/built" "$work/installed" >/dev/null || fail "the installed data folder differs from the build's"
# Nothing of the build or source tree may leak into the installed executable.
if command -v readelf >/dev/null && readelf -d "$usr/bin/gloamwright" | grep -Eq 'R(UN)?PATH'; then
  fail "the installed executable carries a run path"
fi

desktop-file-validate "$usr/share/applications/$app_id.desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net --explain "$usr/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "AppStream metadata does not validate"; }

# The manual page renders without a complaint, and lists what --help lists.
man_text="$(MANWIDTH=80 man --warnings -l "$usr/share/man/man6/gloamwright.6" 2>"$work/man.err")" ||
  fail "man -l cannot render the manual page"
# A machine without the locale's files makes man say so; only troff's own complaints count.
if grep -v -i 'locale' "$work/man.err" | grep -q .; then
  cat "$work/man.err" >&2
  fail "man -l warns about the manual page"
fi
for word in --user-dir --screenshot make-assets man-page GLOAMWRIGHT_DATA_DIR; do
  grep -q -- "$word" <<<"$man_text" || fail "the manual page lacks $word"
done

# The installed game from a folder far from the build: its version, then a menu screenshot whose art
# comes from the installed share folder. The same screenshot without any data folder shows the
# game's drawn fallbacks, so a difference proves the installed art was read.
version="$(cd / && "$usr/bin/gloamwright" --version)" || fail "--version fails"
grep -q "^Rudaz of the Gloamwright [0-9]" <<<"$version" || fail "unexpected --version: $version"
shot() { (cd / && "$usr/bin/gloamwright" --user-dir "$work/user" --screenshot "$1" --after 0.5 >/dev/null 2>&1); }
shot "$work/installed.png" || fail "the installed game cannot take a screenshot"
mkdir -p "$work/empty"
GLOAMWRIGHT_DATA_DIR="$work/empty" shot "$work/fallback.png" || fail "the game cannot take a screenshot without data"
"$build/gloamwright" --user-dir "$work/user" --screenshot "$work/build.png" --after 0.5 >/dev/null 2>&1 ||
  fail "the built game cannot take a screenshot"
if [ -s "$work/installed.png" ] && [ -s "$work/fallback.png" ]; then
  cmp -s "$work/installed.png" "$work/fallback.png" && fail "the installed game drew no art from its share folder"
  cmp -s "$work/installed.png" "$work/build.png" || fail "the installed game's menu differs from the build's"
fi
# A copied install tree still finds its data.
cp -a "$usr" "$work/moved"
(cd / && "$work/moved/bin/gloamwright" --user-dir "$work/user" --screenshot "$work/moved.png" --after 0.5 \
  >/dev/null 2>&1) || fail "a moved install tree cannot take a screenshot"
cmp -s "$work/installed.png" "$work/moved.png" || fail "a moved install tree draws a different menu"

# The Debian package of the same tree: computed Depends, the right fields, the same files.
if (cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1); then
  deb="$(ls "$work/package/"*.deb)"
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = gloamwright ] || fail "package name $(field Package)"
  [ "$(field Version)" = "$(grep -Eo '[0-9]+\.[0-9]+\.[0-9]+' <<<"$version")" ] || fail "package version $(field Version)"
  [ "$(field Section)" = games ] || fail "package section $(field Section)"
  for lib in libc6 libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libfreetype6 libcurl4; do
    grep -q "$lib (>=" <<<"$(field Depends)" || fail "Depends lacks $lib: $(field Depends)"
  done
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort >"$work/packaged"
  (cd "$usr" && find . -type f | sed 's|^\./||' | sort) >"$work/tree"
  diff -u "$work/tree" "$work/packaged" >/dev/null || fail "the package holds other files than the install"
else
  cat "$work/cpack.log" >&2
  fail "cpack cannot build the Debian package"
fi

if [ "$failures" -ne 0 ]; then
  echo "install check: $failures problem(s)" >&2
  exit 1
fi
echo "install check: $(find "$usr" -type f | wc -l) files installed and checked"
