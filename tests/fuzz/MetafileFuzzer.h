#pragma once
// The check both metafile fuzz targets make: a decode answers false with an empty picture, or a
// picture of exactly the size it reports within the drawing cap.
#include "media/MetafileDecoder.h"

#include <cstdint>
#include <cstdlib>

namespace kelvra {

inline void checkMetafileDecode(bool ok, const RawImage& image)
{
    if (!ok) {
        if (image.width != 0 || image.height != 0 || !image.rgba.empty())
            std::abort();
        return;
    }
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxMetafileSide || image.height > kMaxMetafileSide
        || image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
        std::abort();
}

} // namespace kelvra
