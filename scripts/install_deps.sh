#!/usr/bin/env bash
# Installs the Debian 12 packages the game and its tests need, when any is missing.
set -euo pipefail

PACKAGES=(
    build-essential cmake pkg-config          # compiler and build
    libsdl2-dev libstb-dev libgif-dev libfreetype-dev # our raylib backend: window, input, audio; decoders, fonts
    googletest libgtest-dev libbenchmark-dev  # unit tests and benchmarks
    zlib1g-dev                                # CRC-32 of the save file
    python3 python3-pil python3-numpy python3-fonttools # asset and level tools
    xvfb xdotool x11-utils                    # real-window tests
    clang libclang-rt-14-dev                  # fuzzing (libFuzzer)
)

missing=()
for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
