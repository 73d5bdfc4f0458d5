#!/bin/bash
# Installs, from Debian's packages, whatever the build and the tests need and
# this machine lacks. Run as root on Debian 12.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libfltk1.3-dev libgl1-mesa-dev libglu1-mesa-dev
  libavdevice-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libswresample-dev
  libsdl2-dev
  libjpeg62-turbo-dev liblua5.2-dev libtinyxml-dev libgtest-dev libgphoto2-dev
  # the tests drive the real window and check media with peer tools
  xvfb xauth xfonts-base libgl1-mesa-dri xdotool x11-utils mesa-utils imagemagick ffmpeg libjpeg-turbo-progs
  # sound fixtures: clicks, tones and a spoken line
  sox espeak-ng
  # the Debian package (CPack's dependency list) and the manual pages
  dpkg-dev file groff-base
  # the catalogue of texts is checked with gettext's own tools
  gettext
)
if [ "${ZIVO_BENCH_TOOLS:-0}" = 1 ]; then
  packages+=(hyperfine time gphoto2)
fi
if [ "${ZIVO_FUZZ_TOOLS:-0}" = 1 ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
