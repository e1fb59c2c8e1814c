/*
 * Turns a TGA byte block into packed red, green, blue(, alpha) rows. decodeTga checks the header
 * against the length, then either copies the pixels one by one or hands them to decodeRle, which
 * checks each packet as it goes. The picture is built in a local and moved into out only at the
 * end, so a failure halfway leaves out empty.
 */
#include "media/TgaDecoder.h"

#include "media/ImageFormats.h"

#include <new>
#include <utility>

namespace kelvra {

namespace {

constexpr size_t kHeaderSize = 18;
constexpr int kTypeTrueColour = 2;
constexpr int kTypeTrueColourRle = 10;

uint32_t u16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

// One file pixel (B, G, R[, A]) stored as R, G, B[, A].
void putPixel(uint8_t* dst, const uint8_t* src, size_t bytesPerPixel)
{
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
    if (bytesPerPixel == 4)
        dst[3] = src[3];
}

bool decodeRle(const uint8_t* p, const uint8_t* end, uint8_t* out, size_t pixelCount, size_t bpp)
{
    size_t written = 0;
    while (written < pixelCount) {
        if (p >= end)
            return false;
        const unsigned h = *p++;
        // Either kind of packet holds 1 to 128 pixels: h = 130 repeats one pixel 3 times, h = 2 is
        // followed by 3 literal ones.
        const size_t count = h >= 128 ? h - 127 : h + 1;
        if (count > pixelCount - written)
            return false;
        if (h >= 128) {
            if (size_t(end - p) < bpp)
                return false;
            for (size_t i = 0; i < count; ++i)
                putPixel(out + (written + i) * bpp, p, bpp);
            p += bpp;
        } else {
            // Dividing counts whole pixels only, so a cut-off last pixel is refused.
            if (size_t(end - p) / bpp < count)
                return false;
            for (size_t i = 0; i < count; ++i, p += bpp)
                putPixel(out + (written + i) * bpp, p, bpp);
        }
        written += count;
    }
    return true;
}

} // namespace

bool decodeTga(const uint8_t* data, size_t length, TgaImage& out)
{
    out = TgaImage {};
    if (!data || length < kHeaderSize)
        return false;
    const int type = data[2];
    const int width = int(u16(data + 12));
    const int height = int(u16(data + 14));
    const int bits = data[16];
    if ((type != kTypeTrueColour && type != kTypeTrueColourRle) || (bits != 24 && bits != 32)
        || !imageSizeAllowed(width, height))
        return false;
    const size_t bpp = size_t(bits / 8);
    const size_t pixelCount = size_t(width) * size_t(height);
    // At most 18 + 255 = 273; it is checked before the pointer is formed, so end - p below cannot
    // be negative.
    const size_t start = kHeaderSize + data[0];
    if (start > length)
        return false;
    const uint8_t* p = data + start;
    const uint8_t* end = data + length;
    // Refuses a short file before memory is allocated for it; run-length data can only be checked
    // packet by packet.
    if (type == kTypeTrueColour && size_t(end - p) / bpp < pixelCount)
        return false;

    TgaImage image;
    try {
        image.pixels.resize(pixelCount * bpp);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (type == kTypeTrueColour) {
        for (size_t i = 0; i < pixelCount; ++i, p += bpp)
            putPixel(image.pixels.data() + i * bpp, p, bpp);
    } else if (!decodeRle(p, end, image.pixels.data(), pixelCount, bpp)) {
        return false;
    }
    image.width = width;
    image.height = height;
    image.bitsPerPixel = bits;
    out = std::move(image);
    return true;
}

} // namespace kelvra
