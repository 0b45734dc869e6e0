#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages that are missing for one purpose:
#   install_deps.sh play   what building and playing the game need
#   install_deps.sh test   that, and everything the tests, fuzzing and packaging checks need
# Needs root or sudo for apt-get; refreshes the package lists first.
set -euo pipefail

PLAY_PACKAGES=(
    build-essential cmake pkg-config          # compiler, build, dpkg-shlibdeps for packages
    libsdl2-dev libstb-dev libgif-dev libfreetype-dev # our raylib backend: window, input, audio; decoders, fonts
    zlib1g-dev                                # the game's CRC-32s (save file, level identity)
)
TEST_PACKAGES=(
    googletest libgtest-dev libbenchmark-dev  # unit tests and benchmarks
    python3 python3-pil python3-numpy python3-fonttools # asset and level tools
    xvfb xdotool x11-utils                    # real-window tests
    clang libclang-rt-14-dev                  # fuzzing (libFuzzer)
    desktop-file-utils appstream groff-base   # desktop entry, metainfo and man page checks
    file                                      # CPack reads it to find the .deb's libraries
    debhelper lintian devscripts              # the debian/ package, its checks, hardening-check
)

case "${1:-}" in
play) wanted=("${PLAY_PACKAGES[@]}") ;;
test) wanted=("${PLAY_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
*)
    echo "usage: $0 play|test" >&2
    exit 2
    ;;
esac

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        cat >&2 <<EOF
$0: these Debian packages are missing:
  ${missing[*]}
Installing them needs root: run this script as root, or install sudo and give your user the
right to use it (as root: apt-get install sudo && adduser $(id -un) sudo, then log in again).
EOF
        exit 1
    fi
    as_root=(sudo)
    echo "Installing missing packages with sudo (it may ask for your password)."
fi

echo "Installing: ${missing[*]}"
# The package lists of a new system are empty: refresh them first.
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
