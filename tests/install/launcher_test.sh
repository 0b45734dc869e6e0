#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The launcher in an install tree staged with DESTDIR and then moved elsewhere, as a package
# builder or a player unpacking the .tar.gz does. The installed program is swapped for a stub that
# writes down how it was started, so no display is needed: the launcher must start it by an
# absolute path inside the player's folder, where links lead to the program and the art.
#
# Usage: launcher_test.sh <build dir> <version>
set -euo pipefail
build="$1"
version="$2"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr --component game >/dev/null
# A space in the path catches missing quotes in the launcher.
tree="$work/moved tree"
mv "$work/stage" "$tree"
launcher="$tree/usr/games/vorrel"
[ -x "$launcher" ] || { echo "FAIL: no launcher at usr/games/vorrel"; exit 1; }

# The stub program: its start path and argument count, one per line.
install_stub() {
    cat >"$1/usr/lib/games/vorrel/vorrel" <<'EOF'
#!/bin/sh
printf '%s\n%s\n' "$0" "$#" >"$STUB_REPORT"
EOF
}
install_stub "$tree"
export STUB_REPORT="$work/report"
mkdir -p "$work/home" "$work/elsewhere" "$work/links"
ln -s "$launcher" "$work/links/vorrel"

# Runs the launcher as told by HOW (path, name or link) with the given environment from another
# directory; sets status and output.
run_launcher() {
    local how="$1"; shift
    rm -f "$STUB_REPORT"
    status=0
    case "$how" in
    path) output="$(cd "$work/elsewhere" && env "$@" "$launcher" 2>&1)" || status=$? ;;
    name) output="$(cd "$work/elsewhere" && env "$@" PATH="$tree/usr/games:$PATH" vorrel 2>&1)" ||
        status=$? ;;
    link) output="$(cd "$work/elsewhere" && env "$@" "$work/links/vorrel" 2>&1)" || status=$? ;;
    esac
}

# Checks that the stub was started from FOLDER with no arguments, and that FOLDER's links lead
# into the install tree ROOT.
expect_started_in() {
    local name="$1" folder="$2" root="$3"
    if [ "$status" -ne 0 ] || [ ! -f "$STUB_REPORT" ]; then
        fail "$name: the program was not started (status $status): $output"
        return
    fi
    local started args
    started="$(sed -n 1p "$STUB_REPORT")"
    args="$(sed -n 2p "$STUB_REPORT")"
    [ "$started" = "$folder/vorrel" ] || fail "$name: started as '$started', not '$folder/vorrel'"
    [ "$args" = 0 ] || fail "$name: the program got $args arguments"
    [ "$(readlink "$folder/vorrel")" = "$root/usr/lib/games/vorrel/vorrel" ] ||
        fail "$name: $folder/vorrel leads to '$(readlink "$folder/vorrel")'"
    [ "$(readlink "$folder/assets")" = "$root/usr/share/games/vorrel/assets" ] ||
        fail "$name: $folder/assets leads to '$(readlink "$folder/assets")'"
    [ -f "$folder/assets/spritesheet.png" ] && [ -f "$folder/assets/fonts/AsepriteFont.ttf" ] ||
        fail "$name: the art is not reachable through $folder/assets"
    [ ! -e "$work/elsewhere/log.txt" ] && [ -z "$(ls "$work/elsewhere")" ] ||
        fail "$name: the launcher wrote into the start directory"
}

# How it is started | XDG_DATA_HOME (- for unset) | the folder it must use.
home_default="$work/home/.local/share/vorrel"
while IFS='|' read -r how xdg expected; do
    # env takes its -u options before any assignment.
    if [ "$xdg" = "-" ]; then env_args=(-u XDG_DATA_HOME); else env_args=(XDG_DATA_HOME="$xdg"); fi
    env_args+=(HOME="$work/home")
    run_launcher "$how" "${env_args[@]}"
    expect_started_in "$how, XDG_DATA_HOME=$xdg" "$expected" "$tree"
done <<EOF
path|$work/xdg data|$work/xdg data/vorrel
name|-|$home_default
link||$home_default
path|relative/data|$home_default
EOF

# Moved again, as after a reinstall under another prefix: the old links are replaced.
mv "$tree" "$work/second tree"
tree="$work/second tree"
launcher="$tree/usr/games/vorrel"
run_launcher path -u XDG_DATA_HOME HOME="$work/home"
expect_started_in "after moving the install" "$home_default" "$tree"

# Options: answered by the launcher, which never starts the program for them.
while IFS='|' read -r args want_status want_text; do
    read -r -a argv <<<"$args"
    rm -f "$STUB_REPORT"
    status=0
    output="$(HOME="$work/home" "$launcher" "${argv[@]}" 2>&1)" || status=$?
    [ "$status" -eq "$want_status" ] || fail "'$args': status $status, not $want_status"
    [[ "$output" == *"$want_text"* ]] || fail "'$args': output lacks '$want_text': $output"
    [ ! -e "$STUB_REPORT" ] || fail "'$args' started the program"
done <<EOF
--version|0|vorrel $version
--help|0|Usage: vorrel
-h|0|Usage: vorrel
--bogus|2|unknown option: --bogus
--version extra|2|unknown option
game.sav|2|unknown option
EOF
[ "$(HOME="$work/home" "$launcher" --version)" = "vorrel $version" ] ||
    fail "--version prints more than 'vorrel $version'"

# Refusals: each leaves the program unstarted, exits 1 and says why.
expect_refused() {
    local name="$1" want_text="$2"
    [ "$status" -eq 1 ] || fail "$name: status $status, not 1: $output"
    [[ "$output" == *"$want_text"* ]] || fail "$name: the message lacks '$want_text': $output"
    [ ! -e "$STUB_REPORT" ] || fail "$name: the program was started"
}

# A folder of the player's own where the art link goes is never replaced.
rm "$home_default/assets"
mkdir "$home_default/assets"
echo keep >"$home_default/assets/mine.txt"
run_launcher path -u XDG_DATA_HOME HOME="$work/home"
expect_refused "a folder named assets in the way" "in the way"
[ "$(cat "$home_default/assets/mine.txt" 2>/dev/null)" = keep ] ||
    fail "the player's assets folder was touched"
rm -r "$home_default/assets"

run_launcher path -u HOME -u XDG_DATA_HOME
expect_refused "neither HOME nor XDG_DATA_HOME" "nowhere to keep"
run_launcher path -u XDG_DATA_HOME HOME=relative/home
expect_refused "a relative HOME" "nowhere to keep"

mv "$tree/usr/lib/games/vorrel/vorrel" "$work/program.away"
run_launcher path -u XDG_DATA_HOME HOME="$work/home"
expect_refused "the program missing from the install" "program is missing"
mv "$work/program.away" "$tree/usr/lib/games/vorrel/vorrel"

mv "$tree/usr/share/games/vorrel/assets" "$work/assets.away"
run_launcher path -u XDG_DATA_HOME HOME="$work/home"
expect_refused "the art missing from the install" "art is missing"
mv "$work/assets.away" "$tree/usr/share/games/vorrel/assets"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "launcher test passed"
