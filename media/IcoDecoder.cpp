// ICO by our own reader. The file, little-endian:
//   0  2  reserved (0)    2  2  type (1 = icon)    4  2  number of pictures n (at least 1)
//   6     n directory entries of 16 bytes: width (0 = 256), height (0 = 256), colours, reserved,
//         planes (2), bits per pixel (2), bytes of the picture (4), offset of the picture (4)
// Each picture is a PNG file, or a bitmap without its file header: a BITMAPINFOHEADER whose
// height counts the colour rows and the mask rows, the palette, the colour rows, then a 1-bit
// mask (1 = transparent), rows bottom-up and padded to 4 bytes.
//
// The largest picture is decoded (the deepest of equal size). Its bytes must lie inside the
// file; the colour part goes through the BMP reader with a file header made up for it, so the
// same checks apply; a mask that is not whole refuses the picture. 32-bit pictures take their
// own alpha, unless every alpha byte is 0 (old icons), when the mask decides.
#include "media/ImageFormats.h"

#include <cstring>

namespace kelvra {

namespace {

uint32_t u16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t u32(const uint8_t* p) { return u16(p) | u16(p + 2) << 16; }
void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

constexpr size_t kDirectoryEntry = 16;
constexpr size_t kInfoHeader = 40;

bool decodeIconBitmap(const uint8_t* dib, size_t length, RawImage& out)
{
    if (length < kInfoHeader || u32(dib) != kInfoHeader)
        return false;
    const int32_t width = int32_t(u32(dib + 4));
    const int32_t doubleHeight = int32_t(u32(dib + 8));
    const uint32_t bpp = u16(dib + 14);
    const uint32_t compression = u32(dib + 16);
    const uint32_t colorsUsed = u32(dib + 32);
    if (compression != 0 || doubleHeight <= 0 || doubleHeight % 2 != 0 || !imageSizeAllowed(width, doubleHeight / 2))
        return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return false;
    const int32_t height = doubleHeight / 2;
    uint64_t paletteBytes = 0;
    if (bpp <= 8)
        paletteBytes = uint64_t(colorsUsed == 0 || colorsUsed > (1u << bpp) ? (1u << bpp) : colorsUsed) * 4;
    const uint64_t colourStride = (uint64_t(width) * bpp + 31) / 32 * 4;
    const uint64_t maskStride = (uint64_t(width) + 31) / 32 * 4;
    const uint64_t colourOffset = kInfoHeader + paletteBytes;
    const uint64_t maskOffset = colourOffset + colourStride * uint64_t(height);
    const uint64_t maskEnd = maskOffset + maskStride * uint64_t(height);
    if (maskOffset > length)
        return false;

    // The colour part as a BMP file of its own: a file header, the info header with the real
    // height, the palette and the colour rows.
    std::vector<uint8_t> bmp(14 + size_t(maskOffset));
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(bmp.data() + 2, uint32_t(bmp.size()));
    put32(bmp.data() + 10, uint32_t(14 + colourOffset));
    std::memcpy(bmp.data() + 14, dib, size_t(maskOffset));
    put32(bmp.data() + 14 + 8, uint32_t(height));
    if (!decodeBmp(bmp.data(), bmp.size(), out))
        return false;

    bool ownAlpha = false;
    if (bpp == 32) {
        for (int32_t row = 0; row < height && !ownAlpha; ++row) {
            const uint8_t* src = dib + colourOffset + uint64_t(row) * colourStride;
            for (int32_t x = 0; x < width; ++x) {
                if (src[size_t(x) * 4 + 3] != 0) {
                    ownAlpha = true;
                    break;
                }
            }
        }
    }
    if (ownAlpha) {
        for (int32_t row = 0; row < height; ++row) {
            const uint8_t* src = dib + colourOffset + uint64_t(row) * colourStride;
            uint8_t* dst = out.rgba.data() + size_t(height - 1 - row) * size_t(width) * 4;
            for (int32_t x = 0; x < width; ++x)
                dst[size_t(x) * 4 + 3] = src[size_t(x) * 4 + 3];
        }
        return true;
    }
    if (maskEnd > length) {
        out = RawImage {};
        return false;
    }
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* mask = dib + maskOffset + uint64_t(row) * maskStride;
        uint8_t* dst = out.rgba.data() + size_t(height - 1 - row) * size_t(width) * 4;
        for (int32_t x = 0; x < width; ++x) {
            if (mask[x / 8] & (0x80 >> (x % 8)))
                dst[size_t(x) * 4 + 3] = 0;
        }
    }
    return true;
}

} // namespace

bool decodeIco(const uint8_t* data, size_t length, RawImage& out)
{
    out = RawImage {};
    if (!data || length < 6 || u16(data) != 0 || u16(data + 2) != 1)
        return false;
    const size_t count = u16(data + 4);
    if (count == 0 || (length - 6) / kDirectoryEntry < count)
        return false;

    // The largest picture, the deepest among equals; its bytes must lie inside the file.
    const uint8_t* best = nullptr;
    uint32_t bestArea = 0, bestBits = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = data + 6 + i * kDirectoryEntry;
        const uint32_t w = e[0] ? e[0] : 256;
        const uint32_t h = e[1] ? e[1] : 256;
        const uint32_t bits = u16(e + 6);
        const uint32_t size = u32(e + 8);
        const uint32_t offset = u32(e + 12);
        if (size == 0 || offset > length || size > length - offset)
            continue;
        if (!best || w * h > bestArea || (w * h == bestArea && bits > bestBits)) {
            best = e;
            bestArea = w * h;
            bestBits = bits;
        }
    }
    if (!best)
        return false;
    const uint8_t* picture = data + u32(best + 12);
    const size_t size = u32(best + 8);
    bool ok = false;
    if (size >= 8 && std::memcmp(picture, "\x89PNG\r\n\x1a\n", 8) == 0)
        ok = decodePng(picture, size, out);
    else
        ok = decodeIconBitmap(picture, size, out);
    if (!ok)
        out = RawImage {};
    return ok;
}

} // namespace kelvra
