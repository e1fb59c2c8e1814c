#!/usr/bin/env bash
# Kelvra's developer entry: installs what a fresh Debian 12 machine lacks, builds, and runs.
#   tools/dev.sh run    build (release with debug info) and start kelvra
#   tools/dev.sh test   build with AddressSanitizer and UBSan and run every test (gl and e2e ones under
#                       Xvfb, the e2e ones driving the pointer with xdotool),
#                       then each fuzz target for a short time (built with clang)
#   tools/dev.sh deps   only install missing packages
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri mesa-utils
  libopenal-dev libvorbis-dev vorbis-tools sox
  libfreetype-dev libfontconfig-dev fontconfig fonts-dejavu-core fonts-noto-cjk fonts-tlwg-loma-otf libfribidi-dev
  libpng-dev libjpeg-dev libgif-dev
  libcairo2-dev libcups2-dev poppler-utils libwmf-dev fonts-urw-base35
  libcurl4-openssl-dev zlib1g-dev libsodium-dev openssh-server openssl
  mdbtools-dev libgsf-1-dev libpst-dev libzip-dev libexpat1-dev
  libsqlite3-dev sqlite3 time
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick adwaita-icon-theme shared-mime-info
  clang libclang-rt-dev locales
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

# The test builds keep line tables only (-g1): a sanitizer report still names file and line, and
# the three build trees take a fraction of the disk full debug information needs.
TEST_FLAGS="-g1 -O1 -pipe"

jobs() { nproc 2>/dev/null || echo 2; }

run() {
  deps
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVRA_TESTS=OFF
  cmake --build build -j "$(jobs)"
  exec build/bin/kelvra "$@"
}

test_all() {
  deps
  cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="$TEST_FLAGS" -DKELVRA_SANITIZE=ON -DKELVRA_TESTS=ON -DKELVRA_BENCH=ON
  cmake --build build-test -j "$(jobs)"
  local failed=()
  run_tests || failed+=("tests")
  run_thread_checks || failed+=("thread checks")
  run_fuzzers || failed+=("fuzz targets")
  summary "${failed[@]}"
  [ ${#failed[@]} -eq 0 ]
}

# The last lines of a run say what failed, so the end of a long log is enough to start from.
summary() {
  echo
  if [ $# -eq 0 ]; then
    echo "All tests, thread checks and fuzz targets passed."
    return 0
  fi
  printf 'FAILED: %s' "$1"
  [ $# -lt 2 ] || printf ', %s' "${@:2}"
  echo
  local log=build-test/Testing/Temporary/LastTestsFailed.log
  if [ -s "$log" ]; then
    echo "Failed tests:"
    sed 's/^/  /' "$log"
  fi
  local artifact
  for artifact in build-fuzz/*-crash-* build-fuzz/*-timeout-* build-fuzz/*-oom-* build-fuzz/*-leak-*; do
    [ -e "$artifact" ] && echo "Fuzz input: $artifact"
  done
  return 0
}

# The table engine's threads and the server exchange's thread under ThreadSanitizer: two small
# programs in a build of their own.
run_thread_checks() {
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="$TEST_FLAGS" -DKELVRA_TSAN=ON \
    -DKELVRA_TESTS=ON || return 1
  cmake --build build-tsan -j "$(jobs)" --target memdb_tsan_tests sync_tsan_tests || return 1
  TSAN_OPTIONS=halt_on_error=1 build-tsan/bin/memdb_tsan_tests || return 1
  TSAN_OPTIONS=halt_on_error=1 build-tsan/bin/sync_tsan_tests || return 1
}

# Every test runs once; any failure fails the run. (These steps run inside `||`, where bash ignores
# `set -e`: each command whose failure matters says so itself.)
run_tests() {
  (
    cd build-test
    # CTest keeps an old list of failed tests when a run passes: the summary must not show it.
    rm -f Testing/Temporary/LastTestsFailed.log
    # A gl test that finds no display fails here instead of skipping: a broken X server must
    # turn the run red.
    export KELVRA_REQUIRE_DISPLAY=1
    GALLIUM_DRIVER=llvmpipe xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
      ctest --output-on-failure -j "$(jobs)" --timeout 600
  )
}

# Each fuzz target runs for a short fixed time over its corpus in the repo (new finds go to a
# scratch folder, not into the repo). The fuzz build uses clang; without clang it is left out.
FUZZ_SECONDS=25
run_fuzzers() {
  if ! command -v clang++ >/dev/null; then
    echo "clang++ is not installed: the fuzz targets are not built"
    return 0
  fi
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="$TEST_FLAGS" \
    -DKELVRA_FUZZ=ON -DKELVRA_TESTS=OFF || return 1
  cmake --build build-fuzz -j "$(jobs)" --target fuzzers || return 1
  local status=0 corpus name scratch
  # Inputs saved by an earlier run would read as this run's findings in the summary.
  rm -f build-fuzz/*-crash-* build-fuzz/*-timeout-* build-fuzz/*-oom-* build-fuzz/*-leak-*
  for corpus in tests/fuzz/corpus/*/; do
    name=$(basename "$corpus")
    scratch=$(mktemp -d)
    echo "Fuzzing ${name} for ${FUZZ_SECONDS} s"
    if ! build-fuzz/bin/"${name}_fuzzer" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/${name}-" "$scratch" "$corpus"; then
      echo "FAILED: fuzz target ${name} (the input is in build-fuzz/${name}-*)"
      status=1
    fi
    rm -rf "$scratch"
  done
  return $status
}

case "${1:-}" in
  run) shift; run "$@" ;;
  test) test_all ;;
  deps) deps ;;
  *) echo "usage: tools/dev.sh run|test|deps" >&2; exit 2 ;;
esac
