#!/usr/bin/env bash
# Installs, when missing, the Debian packages Quillmere needs. Quiet and quick
# when everything is present.
#   setup.sh run    what building and running the standalone program needs
#   setup.sh test   that, plus what the tests and the benchmark need (default)
set -euo pipefail

run_packages=(
    # toolchain
    build-essential cmake pkg-config ccache
    # JUCE and the headers its Linux backends compile against
    juce-modules-source libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev x11proto-dev libxext-dev libxrandr-dev libxrender-dev libxinerama-dev libxcursor-dev
    libpng-dev libjpeg62-turbo-dev zlib1g-dev
    # a font for the window's labels
    fonts-dejavu-core
)
test_packages=(
    # sanitizer and fuzzing build, archive and window-closing scripts
    clang libclang-rt-14-dev python3 python3-xlib
    # test and benchmark libraries
    libgtest-dev libbenchmark-dev
    # the GUI and end-to-end tests: virtual display, window tools, window manager, JACK
    xvfb x11-utils xdotool imagemagick openbox jackd2
)

packages=("${run_packages[@]}")
case "${1:-test}" in
    run) ;;
    test) packages+=("${test_packages[@]}") ;;
    *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

can_sudo() { command -v sudo >/dev/null && { sudo -n true 2>/dev/null || sudo -v; }; }

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! can_sudo; then
        echo "These Debian packages are missing and installing them needs root:" >&2
        echo "    apt-get install ${missing[*]}" >&2
        echo "Run that as root (or with sudo), then run this command again." >&2
        exit 1
    fi
    sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
