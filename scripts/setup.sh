#!/usr/bin/env bash
# Shared set-up of ./play and ./check: install missing Debian packages, then
# configure and build the one build tree in build/.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# ./check builds the sanitized tree in build/; ./play asks for an optimised one
# of its own with WF_PROFILE=release.
PROFILE="${WF_PROFILE:-check}"
if [ "$PROFILE" = release ]; then
  BUILD="$ROOT/build-release"
  CONFIGURE=(-DCMAKE_BUILD_TYPE=Release -DWF_SANITIZE=OFF -DWF_WERROR=OFF -DWF_BUILD_TESTS=OFF -DWF_BUILD_BENCH=OFF)
else
  BUILD="$ROOT/build"
  CONFIGURE=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DWF_SANITIZE=ON -DWF_WERROR=ON)
fi

# Every package comes from Debian's archive; nothing is downloaded elsewhere.
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libjsoncpp-dev libtomcrypt-dev zlib1g-dev rapidjson-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libpugixml-dev liblua5.4-dev libbox2d-dev libcairo2-dev libjpeg62-turbo-dev libpng-dev libdeflate-dev
  fonts-dejavu-core
  clang libclang-rt-14-dev
)

install_missing_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "setup: installing ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
  if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja "${CONFIGURE[@]}" >&2
  fi
  cmake --build "$BUILD" --parallel "$(nproc)" >&2
}

install_missing_packages
configure_and_build
