#pragma once
// Keeps a picture of the client area for a person to look at: the rectangle read back by
// ProbedAppFrame::readClientRegion (bottom row first) written as a PNG into the folder named by
// KELVRA_SCENE_SHOTS, when that is set.
#include "tests/support/gl/PumpUntil.h"
#include "tests/support/gl/SdlAppFixture.h"

#include <png.h>

#include <cstdlib>
#include <string>

namespace kelvra::test {

inline bool keepClientShot(ProbedAppFrame& app, const std::string& name)
{
    const char* dir = std::getenv("KELVRA_SCENE_SHOTS");
    if (!dir)
        return true;
    const int w = app.clientWidth(), h = app.clientHeight();
    app.readClientRegion(0, 0, w, h);
    if (!pumpUntil([&] { return !app.regionWanted; }))
        return false;
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    const std::string path = std::string(dir) + "/" + name + ".png";
    // Rows bottom first, which a negative stride tells libpng.
    return png_image_write_to_file(&image, path.c_str(), 0, app.region.data(),
               -w * 4, nullptr) != 0;
}

} // namespace kelvra::test
