// PNG through libpng's simplified reader, which keeps its error jumps inside the library.
#include "media/ImageFormats.h"

#include <png.h>

#include <cstring>

namespace kelvra {

bool decodePng(const uint8_t* data, size_t length, RawImage& out)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, length))
        return false;
    // The header's size is checked before any pixel memory is taken.
    if (!imageSizeAllowed(int64_t(image.width), int64_t(image.height))
        || !allocateRawImage(out, int(image.width), int(image.height))) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    const bool ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    if (!ok) {
        out = RawImage {};
        return false;
    }
    return true;
}

} // namespace kelvra
