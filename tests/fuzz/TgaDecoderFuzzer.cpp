// Fuzzes the TGA reader. Whatever the bytes, it answers false with an empty picture, or a picture
// within the size caps whose pixel buffer holds exactly width x height pixels.
#include "media/ImageDecoder.h"
#include "media/TgaDecoder.h"

#include <cstdint>
#include <cstdlib>

using namespace kelvra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TgaImage image;
    if (!decodeTga(data, size, image)) {
        if (image.width != 0 || !image.pixels.empty())
            std::abort();
        return 0;
    }
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxImageSide || image.height > kMaxImageSide
        || (image.bitsPerPixel != 24 && image.bitsPerPixel != 32)
        || image.pixels.size() != size_t(image.width) * size_t(image.height) * size_t(image.bitsPerPixel / 8))
        std::abort();
    return 0;
}
