// Fuzzes the picture decoders over bytes in memory. Whatever the bytes, a decode answers null with
// 0 x 0, or a buffer of exactly the size it reports within the size caps.
#include "media/ImageDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace kelvra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int w = -1, h = -1;
    PixelBuffer bgra = decodeImageMemoryARGB(data, size, w, h);
    if (!bgra) {
        if (w != 0 || h != 0)
            std::abort();
    } else {
        if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide || int64_t(w) * h > kMaxImagePixels)
            std::abort();
        // Every byte of the reported size must be there (ASan checks the reads).
        volatile uint8_t sum = 0;
        for (size_t i = 0; i < size_t(w) * size_t(h) * 4; i += 97)
            sum = uint8_t(sum + bgra[i]);
        sum = uint8_t(sum + bgra[size_t(w) * size_t(h) * 4 - 1]);
        fillTransparentEdgeColours(bgra.get(), w, h);
    }
    PixelBuffer bgr = decodeImageMemoryRGB(data, size, w, h);
    if (bgr && (w <= 0 || h <= 0))
        std::abort();
    return 0;
}
