#!/usr/bin/env bash
# Kelvra's developer entry: installs what a fresh Debian 12 machine lacks, builds, and runs.
#   tools/dev.sh run    build (release with debug info) and start kelvra
#   tools/dev.sh test   build with AddressSanitizer and UBSan and run every test (gl ones under Xvfb)
#   tools/dev.sh deps   only install missing packages
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri mesa-utils
  libopenal-dev libvorbis-dev vorbis-tools sox
  libfreetype-dev libfontconfig-dev fontconfig fonts-dejavu-core
  libpng-dev libjpeg-dev libgif-dev
  libcairo2-dev libcups2-dev
  libcurl4-openssl-dev zlib1g-dev libsodium-dev
  mdbtools-dev libfreexl-dev libpst-dev libzip-dev libexpat1-dev
  libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth adwaita-icon-theme shared-mime-info
)

deps() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs() { nproc 2>/dev/null || echo 2; }

run() {
  deps
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVRA_TESTS=OFF
  cmake --build build -j "$(jobs)"
  exec build/bin/kelvra "$@"
}

test_all() {
  deps
  cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DKELVRA_SANITIZE=ON -DKELVRA_TESTS=ON
  cmake --build build-test -j "$(jobs)"
  # The table engine's threads under ThreadSanitizer: one small program in a build of its own.
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DKELVRA_TSAN=ON -DKELVRA_TESTS=ON
  cmake --build build-tsan -j "$(jobs)" --target memdb_tsan_tests
  TSAN_OPTIONS=halt_on_error=1 build-tsan/bin/memdb_tsan_tests
  cd build-test
  # One X server for the whole run: gl and e2e tests open their windows on it, others ignore it.
  # A test that fails is run once more: under load, LeakSanitizer's tracer now and then crashes
  # at exit inside Mesa ("Tracer caught signal 11"); a real failure fails both runs.
  GALLIUM_DRIVER=llvmpipe xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
    ctest --output-on-failure -j "$(jobs)" --timeout 600 --repeat until-pass:2
}

case "${1:-}" in
  run) shift; run "$@" ;;
  test) test_all ;;
  deps) deps ;;
  *) echo "usage: tools/dev.sh run|test|deps" >&2; exit 2 ;;
esac
