// BMP by our own reader: uncompressed 1, 4, 8, 16, 24 and 32 bits a pixel, and bit-field masks
// for 16 and 32. Run-length compressed files are refused. Every offset and size the headers give
// is checked against the bytes really there before it is used.
#include "media/ImageFormats.h"

#include <bit>

namespace kelvra {

namespace {

// Little-endian, read byte by byte, so p needs no alignment. The unsigned 32-bit result lets u32
// shift the upper half by 16 without signed overflow.
uint32_t u16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t u32(const uint8_t* p) { return u16(p) | u16(p + 2) << 16; }
int32_t s32(const uint8_t* p) { return int32_t(u32(p)); }

constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

// One channel out of a masked pixel, scaled to 0..255.
struct Channel {
    uint32_t mask { 0 };
    int shift { 0 };
    int bits { 0 };
    // A zero mask keeps shift and bits at 0 and marks the channel as absent. The mask 0x03E0 gives
    // shift 5 and bits 5.
    explicit Channel(uint32_t m = 0) : mask(m)
    {
        if (m) {
            shift = std::countr_zero(m);
            bits = std::popcount(m);
        }
    }
    uint8_t get(uint32_t v, uint8_t none) const
    {
        if (!mask)
            return none;
        const uint32_t raw = (v & mask) >> shift;
        const uint32_t max = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
        // Adding max / 2 rounds to the nearest value: 16 in a 5-bit channel gives (16 * 255 + 15)
        // / 31 = 132. The product needs 64 bits when the mask is wide.
        return uint8_t((uint64_t(raw) * 255 + max / 2) / max);
    }
};

} // namespace

// The headers are checked in file order, each result bounding the next read. The output is first
// touched by allocateRawImage, so a file refused before that leaves it as it was.
bool decodeBmp(const uint8_t* data, size_t length, RawImage& out)
{
    if (length < 14 + 12 || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint32_t pixelOffset = u32(data + 10);
    const uint32_t headerSize = u32(data + 14);
    // The length is at least 26 here, so the subtraction cannot wrap, whereas adding 14 to a huge
    // header size might.
    if (headerSize < 12 || headerSize > length - 14)
        return false;
    const uint8_t* h = data + 14;
    int64_t width = 0, height = 0;
    uint32_t bpp = 0, compression = kRgb, colorsUsed = 0;
    size_t paletteEntry = 4;
    // The 12-byte header has 16-bit dimensions and palette entries of three bytes instead of four.
    if (headerSize == 12) {
        width = u16(h + 4);
        height = int16_t(u16(h + 6));
        bpp = u16(h + 10);
        paletteEntry = 3;
    } else if (headerSize >= 40) {
        width = s32(h + 4);
        height = s32(h + 8);
        bpp = u16(h + 14);
        compression = u32(h + 16);
        colorsUsed = u32(h + 32);
    } else {
        return false;
    }
    const bool topDown = height < 0;
    // The height is held in 64 bits, so even the lowest 32-bit value can be negated.
    if (topDown)
        height = -height;
    if (!imageSizeAllowed(width, height))
        return false;

    // Bit-field masks follow a 40-byte header, or sit inside a longer one.
    size_t afterHeader = 14 + size_t(headerSize);
    uint32_t masks[4] = { 0, 0, 0, 0 };
    if (compression == kBitFields || compression == kAlphaBitFields) {
        if (bpp != 16 && bpp != 32)
            return false;
        const size_t count = compression == kAlphaBitFields ? 4 : 3;
        const uint8_t* m = h + 40;
        if (headerSize == 40) {
            if (length < afterHeader + count * 4)
                return false;
            // The palette and the earliest allowed pixel offset both move past the masks.
            afterHeader += count * 4;
        } else if (headerSize < 40 + count * 4) {
            return false;
        }
        for (size_t i = 0; i < count; ++i)
            masks[i] = u32(m + i * 4);
        // A header this long has room for an alpha mask at byte 52, which is read even when the
        // compression asks for only three masks.
        if (headerSize >= 56)
            masks[3] = u32(m + 12);
    } else if (compression != kRgb) {
        return false;
    } else if (bpp == 16) {
        // Plain 16-bit pixels hold five bits a channel. The alpha mask stays 0, which makes them
        // opaque.
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;

    // The palette: as many entries as the header says, never more than the depth can index,
    // and all of them inside the file.
    size_t paletteCount = 0;
    if (bpp <= 8) {
        const size_t most = size_t(1) << bpp;
        paletteCount = colorsUsed == 0 || colorsUsed > most ? most : colorsUsed;
        // A palette cut off by the end of the file is shortened rather than refused. Depths up to
        // 8 cannot have masks, so afterHeader is within the file and the subtraction cannot wrap.
        if (afterHeader + paletteCount * paletteEntry > length)
            paletteCount = (length - afterHeader) / paletteEntry;
        if (paletteCount == 0)
            return false;
    }
    const uint8_t* palette = data + afterHeader;

    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 120 bits, and 151 / 32 *
    // 4 gives 16 bytes.
    const uint64_t stride = (uint64_t(width) * bpp + 31) / 32 * 4;
    // The offset is compared with the length before it is subtracted from it.
    if (pixelOffset < afterHeader || pixelOffset > length || stride * uint64_t(height) > length - pixelOffset)
        return false;
    if (!allocateRawImage(out, int(width), int(height)))
        return false;

    const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t* src = data + pixelOffset + size_t(row) * stride;
        // Without a negative height the first stored row is the bottom one.
        const int64_t y = topDown ? row : height - 1 - row;
        uint8_t* dst = out.rgba.data() + size_t(y) * size_t(width) * 4;
        for (int64_t x = 0; x < width; ++x, dst += 4) {
            // Set first because only the masked branch below replaces it.
            dst[3] = 255;
            if (bpp <= 8) {
                const size_t bit = size_t(x) * bpp;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 gives bit 12: byte
                // 1, shifted by 8 - 4 - 4 = 0, the low half.
                const uint32_t index = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                // Indexes beyond a short palette are drawn in opaque black.
                if (index >= paletteCount) {
                    dst[0] = dst[1] = dst[2] = 0;
                    continue;
                }
                const uint8_t* c = palette + index * paletteEntry;
                dst[0] = c[2];
                dst[1] = c[1];
                dst[2] = c[0];
            } else if (bpp == 24) {
                const uint8_t* p = src + x * 3;
                dst[0] = p[2];
                dst[1] = p[1];
                dst[2] = p[0];
            } else if (bpp == 32 && compression == kRgb) {
                // The fourth byte of a plain 32-bit file is padding, not alpha.
                const uint8_t* p = src + x * 4;
                dst[0] = p[2];
                dst[1] = p[1];
                dst[2] = p[0];
            } else {
                // Only 16-bit pixels and 32-bit ones with masks get here. A missing colour mask
                // reads as 0, a missing alpha mask as 255.
                const uint32_t v = bpp == 16 ? u16(src + x * 2) : u32(src + x * 4);
                dst[0] = red.get(v, 0);
                dst[1] = green.get(v, 0);
                dst[2] = blue.get(v, 0);
                dst[3] = alpha.get(v, 255);
            }
        }
    }
    return true;
}

} // namespace kelvra
