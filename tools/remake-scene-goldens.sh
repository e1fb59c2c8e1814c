#!/usr/bin/env bash
# Remakes the record scene's reference pictures (tests/scene/golden/*.png: the frame, the
# backgrounds; tests/app/golden/*.png: the detail panel) from the current drawing, after a change
# to the drawing that is meant to change them. The pictures are drawn by the GL tests under Xvfb
# with Mesa llvmpipe, which gives the same pixels for any number of rasteriser threads; look at
# the new pictures before committing them.
#
#   tools/remake-scene-goldens.sh [build folder]     (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cd "$root"
cmake --build "$build" --target scene_gl_tests app_gl_tests -j3
run() {
  GALLIUM_DRIVER=llvmpipe KELVRA_REMAKE_GOLDENS=1 KELVRA_SOURCE_DIR="$root" \
    xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$@"
}
run "$build/bin/scene_gl_tests" --gtest_filter='SceneRenderTest.Golden*:SceneBackgroundGlTest.Golden*'
run "$build/bin/app_gl_tests" --gtest_filter='DetailPanelGlTest.Golden*'
git -C "$root" status --short tests/scene/golden tests/app/golden
