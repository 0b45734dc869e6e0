#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The player's packages as CPack makes them from this build. The .deb must hold exactly the
# player's files, depend on the runtime libraries and nothing of the development tools; unpacked
# into a throw-away root, the game started by name through PATH (as a desktop entry does) must
# open its window, keep its log and screenshots in the player's folder and quit cleanly. The
# .tar.gz must work wherever it is unpacked.
#
# Usage: package_test.sh <build dir> <version> <cpack>
set -euo pipefail
. "$(dirname "$0")/../support/xvfb.sh"
build="$1"
version="$2"
cpack="$3"
app_id=io.github.vorrel.Vorrel

make_work_folder

"$cpack" --config "$build/CPackConfig.cmake" -G "DEB;TGZ" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
deb="$work/packages/vorrel_${version}-1_$(dpkg --print-architecture).deb"
tgz="$work/packages/vorrel-${version}-Linux.tar.gz"
[ -f "$deb" ] && [ -f "$tgz" ] || { echo "FAIL: packages missing"; ls "$work/packages"; exit 1; }

# Every file and link of the package, nothing more (directories aside).
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort >"$work/files"
sort >"$work/expected" <<EOF
usr/games/vorrel
usr/lib/games/vorrel/vorrel
usr/share/games/vorrel/assets/end_screen_bg.png
usr/share/games/vorrel/assets/fonts/AsepriteFont.ttf
usr/share/games/vorrel/assets/main_menu_bg.png
usr/share/games/vorrel/assets/spritesheet.png
usr/share/applications/$app_id.desktop
usr/share/metainfo/$app_id.metainfo.xml
usr/share/icons/hicolor/16x16/apps/$app_id.png
usr/share/icons/hicolor/24x24/apps/$app_id.png
usr/share/icons/hicolor/32x32/apps/$app_id.png
usr/share/icons/hicolor/48x48/apps/$app_id.png
usr/share/icons/hicolor/64x64/apps/$app_id.png
usr/share/icons/hicolor/128x128/apps/$app_id.png
usr/share/icons/hicolor/256x256/apps/$app_id.png
usr/share/icons/hicolor/scalable/apps/$app_id.svg
usr/share/man/man6/vorrel.6.gz
usr/share/doc/vorrel/README.md.gz
usr/share/doc/vorrel/changelog.gz
usr/share/doc/vorrel/changelog.Debian.gz
usr/share/doc/vorrel/copyright
EOF
if ! diff -u "$work/expected" "$work/files"; then
    echo "FAIL: the package's files differ from the player's install (- expected, + found)"
    exit 1
fi

# Debian's package checker finds nothing to say, not even a warning.
if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" ||
        { echo "FAIL: lintian (above)"; exit 1; }
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vorrel ] || { echo "FAIL: package name $(field Package)"; exit 1; }
[ "$(field Version)" = "$version-1" ] || { echo "FAIL: version $(field Version)"; exit 1; }
[ "$(field Section)" = games ] || { echo "FAIL: section $(field Section)"; exit 1; }
depends="$(field Depends)"
for needed in libc6 libsdl2-2.0-0 libgif7; do
    [[ ", $depends," == *", $needed "* ]] || { echo "FAIL: Depends lacks $needed: $depends"; exit 1; }
done
for unwanted in gtest googletest benchmark python xvfb clang; do
    [[ "$depends" != *"$unwanted"* ]] || { echo "FAIL: Depends names $unwanted: $depends"; exit 1; }
done
# The program and the launcher are executable, everything else is not.
dpkg-deb -c "$deb" | awk '$1 ~ /^-..x/ { sub(/^\.\//, "", $6); print $6 }' | sort >"$work/executables"
printf '%s\n' usr/games/vorrel usr/lib/games/vorrel/vorrel >"$work/expected_executables"
diff -u "$work/expected_executables" "$work/executables" ||
    { echo "FAIL: executable files differ"; exit 1; }

root="$work/root"
dpkg-deb -x "$deb" "$root"
[ "$("$root/usr/games/vorrel" --version)" = "vorrel $version" ] ||
    { echo "FAIL: the installed launcher's --version"; exit 1; }

# The .tar.gz is the same tree under a top folder, usable where it is unpacked.
mkdir "$work/unpacked"
tar -xzf "$tgz" -C "$work/unpacked"
[ "$("$work/unpacked/vorrel-$version-Linux/games/vorrel" --version)" = "vorrel $version" ] ||
    { echo "FAIL: the .tar.gz's launcher"; exit 1; }

# The installed game, started by name through PATH in a fresh home, from another directory. Xvfb
# picks a free display itself. The waits are long: a sanitizer build on a loaded machine is slow
# to start, to draw and to check for leaks at exit.
start_xvfb "$work"
unset XDG_DATA_HOME

mkdir -p "$work/home" "$work/elsewhere"
folder="$work/home/.local/share/vorrel"
for _ in 1 2 3; do
    (cd "$work/elsewhere" &&
        HOME="$work/home" PATH="$root/usr/games:$PATH" exec vorrel >"$work/stdout.txt" 2>&1) &
    game_pid=$!
    wait_window "$game_pid" && break
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    display_refused "$work/stdout.txt" || break
done
[ -n "$window" ] || { echo "FAIL: no game window"; cat "$work/stdout.txt"; exit 1; }
sleep 1
# Desktop shells tie the window to its desktop entry through the window class.
wm_class="$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/$app_id.desktop")"
[ -n "$wm_class" ] && xprop -id "$window" WM_CLASS | grep -q "\"$wm_class\"" ||
    { echo "FAIL: window class $(xprop -id "$window" WM_CLASS), desktop entry '$wm_class'"; exit 1; }
# F12 is held across a frame and tried again while no screenshot shows: a tap that falls
# between two slow frames of a loaded machine is never seen.
shot="$folder/screenshot000.png"
for _ in $(seq 5); do
    xdotool keydown --window "$window" F12; sleep 0.3; xdotool keyup --window "$window" F12
    for _ in $(seq 120); do [ -e "$shot" ] && break; sleep 0.1; done
    [ -e "$shot" ] && break
done
# Escape on the main menu quits; pressed again while a slow frame may have missed it.
for _ in $(seq 20); do
    kill -0 "$game_pid" 2>/dev/null || break
    xdotool key --window "$window" Escape 2>/dev/null || true
    for _ in $(seq 30); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
done
if kill -0 "$game_pid" 2>/dev/null; then echo "FAIL: the game did not quit"; exit 1; fi
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || { echo "FAIL: exit status $status"; cat "$work/stdout.txt"; exit 1; }

[ -f "$folder/log.txt" ] || { echo "FAIL: no log.txt in $folder"; ls -la "$folder"; exit 1; }
[ -z "$(ls "$work/elsewhere")" ] || { echo "FAIL: files in the start directory"; exit 1; }
[ -f "$shot" ] || { echo "FAIL: F12 saved no screenshot in $folder"; ls -la "$folder"; exit 1; }
# Kept in the build folder for a person to look at.
cp "$shot" "$build/tests/install/installed_game_menu.png"
# The main menu fills the window with its picture, scaled whole: the art was found. The game
# writes the controls and the legend over the picture's bottom band and beside the diorama, so
# the picture's middle above the band is compared (columns 90 to 230, rows 0 to 124 of 320 x 180).
/usr/bin/python3 - "$shot" "$root/usr/share/games/vorrel/assets/main_menu_bg.png" <<'PY'
import sys
from PIL import Image, ImageChops
shot = Image.open(sys.argv[1]).convert("RGB")
menu = Image.open(sys.argv[2]).convert("RGB").resize(shot.size, Image.NEAREST)
box = (90 * shot.width // 320, 0, 230 * shot.width // 320, 124 * shot.height // 180)
shot_part, menu_part = shot.crop(box), menu.crop(box)
differ = sum(1 for p in ImageChops.difference(shot_part, menu_part).getdata() if max(p) > 8)
if shot.size != (1280, 720) or differ > shot_part.width * shot_part.height // 100:
    sys.exit(f"FAIL: not the main menu: size {shot.size}, {differ} pixels differ from its picture")
PY
echo "package test passed"
