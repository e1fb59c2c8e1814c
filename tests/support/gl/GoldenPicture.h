#pragma once
// Reference pictures of GL frames: a frame is compared with a PNG in the source tree pixel for
// pixel (llvmpipe gives the same pixels for any number of rasteriser threads, so the comparison
// is exact); with KELVRA_REMAKE_GOLDENS set the frame is written there instead
// (tools/remake-scene-goldens.sh). A frame that differs is saved beside the temporary files and
// named in the failure.
#include "tests/support/Sandbox.h"
#include "tests/support/gl/GlContext.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kelvra::test {

inline bool readPngRgb(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgb)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    w = int(image.width);
    h = int(image.height);
    return true;
}

// Compares the context's frame with <source>/<folder>/<name>.png.
inline void expectGolden(const GlContext& gl, const std::string& folder, const std::string& name)
{
    const std::string path = sourceDir() + "/" + folder + "/" + name + ".png";
    if (std::getenv("KELVRA_REMAKE_GOLDENS")) {
        ASSERT_TRUE(gl.savePng(path)) << path;
        return;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> ref;
    ASSERT_TRUE(readPngRgb(path, w, h, ref)) << "no reference picture " << path;
    ASSERT_EQ(w, gl.width());
    ASSERT_EQ(h, gl.height());
    const std::vector<Rgba> frame = gl.frame();
    int differ = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba& p = frame[size_t(y * w + x)];
            const uint8_t* q = &ref[size_t((y * w + x) * 3)];
            if (p.r != q[0] || p.g != q[1] || p.b != q[2]) {
                if (differ++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    if (differ != 0) {
        const std::string actual = (std::filesystem::temp_directory_path() / (name + "-actual.png")).string();
        gl.savePng(actual);
        ADD_FAILURE() << differ << " pixels differ from " << path << ", the first at (" << firstX << ", " << firstY
                      << "); this frame: " << actual;
    }
}

} // namespace kelvra::test
