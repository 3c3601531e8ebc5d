#!/usr/bin/env bash
# Installs, when missing, every Debian package that building, testing and
# running Quillmere need. Quiet and quick when everything is present.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake pkg-config ccache clang libclang-rt-14-dev python3 python3-xlib
    # JUCE and the headers its Linux backends compile against
    juce-modules-source libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev x11proto-dev libxext-dev libxrandr-dev libxrender-dev libxinerama-dev libxcursor-dev
    libpng-dev libjpeg62-turbo-dev zlib1g-dev
    # tests and benchmarks
    libgtest-dev libbenchmark-dev xvfb x11-utils xdotool imagemagick openbox jackd2 fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
