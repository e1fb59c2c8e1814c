/*
 * Turns picture files or byte blocks into BGR or BGRA buffers in three steps: get the bytes,
 * choose a format reader by the leading signature, then convert the reader's top-down RGBA rows to
 * bottom-up rows. RawImage carries the picture between the last two steps, so the readers need not
 * know the output layout. The size limits and the allocation of RawImage are here too, for the
 * readers to share. Failures travel up as false or null.
 */
#include "media/ImageDecoder.h"

#include "media/ImageFormats.h"
#include "platform/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <new>

namespace kelvra {

bool imageSizeAllowed(int64_t width, int64_t height)
{
    // The sides are checked first, so the product is at most 16384 * 16384 and cannot overflow.
    // The pixel limit is 67,108,864: 16384 x 4096 just passes, 16384 x 4097 does not.
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide
        && width * height <= kMaxImagePixels;
}

bool allocateRawImage(RawImage& image, int width, int height)
{
    if (!imageSizeAllowed(width, height))
        return false;
    try {
        // Every byte starts at 0, so a pixel that a reader never writes stays transparent black.
        image.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    image.width = width;
    image.height = height;
    return true;
}

namespace {

// Picture files larger than this cannot hold a picture we would accept anyway.
constexpr int64_t kMaxFileBytes = int64_t(512) * 1024 * 1024;

} // namespace

bool readPictureFile(const std::string& name, std::vector<uint8_t>& out)
{
    platform::UniqueFd fd(platform::openFile(name, O_RDONLY));
    if (fd.get() < 0)
        return false;
    struct stat st { };
    // Only a regular file has a size that tells how much to read, so pipes and directories are
    // refused, and so is an empty file.
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size > kMaxFileBytes)
        return false;
    try {
        out.resize(size_t(st.st_size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int64_t got = platform::readFully(fd.get(), out.data(), out.size());
    if (got <= 0)
        return false;
    // The file may have shrunk since fstat; cutting the buffer to what arrived keeps the zero fill
    // from being decoded as data.
    out.resize(size_t(got));
    return true;
}

namespace {

bool decodeAny(const uint8_t* data, size_t length, RawImage& image)
{
    // Four bytes cover the shorter signatures below; the PNG and ICO tests check for the extra
    // length they need themselves.
    if (!data || length < 4)
        return false;
    if (length >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0)
        return decodePng(data, length, image);
    if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return decodeJpeg(data, length, image);
    if (std::memcmp(data, "GIF8", 4) == 0)
        return decodeGif(data, length, image);
    if (data[0] == 'B' && data[1] == 'M')
        return decodeBmp(data, length, image);
    if (length >= 6 && std::memcmp(data, "\0\0\1\0", 4) == 0)
        return decodeIco(data, length, image);
    return false;
}

PixelBuffer newBuffer(size_t bytes)
{
    // Answers null instead of throwing when memory is short. The bytes are not initialised, so the
    // converters must write each one, row padding included.
    return PixelBuffer(new (std::nothrow) uint8_t[bytes]);
}

PixelBuffer toBgra(const RawImage& image)
{
    const size_t w = size_t(image.width);
    const size_t h = size_t(image.height);
    PixelBuffer out = newBuffer(w * h * 4);
    if (!out)
        return nullptr;
    for (size_t y = 0; y < h; ++y) {
        // Flips the rows: with h = 3, output row 0 reads source row 2.
        const uint8_t* src = image.rgba.data() + (h - 1 - y) * w * 4;
        uint8_t* dst = out.get() + y * w * 4;
        for (size_t x = 0; x < w; ++x, src += 4, dst += 4) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            dst[3] = src[3];
        }
    }
    return out;
}

PixelBuffer toBgr(const RawImage& image)
{
    const size_t w = size_t(image.width);
    const size_t h = size_t(image.height);
    const size_t stride = size_t(rgbStride(image.width));
    PixelBuffer out = newBuffer(stride * h);
    if (!out)
        return nullptr;
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* src = image.rgba.data() + (h - 1 - y) * w * 4;
        uint8_t* dst = out.get() + y * stride;
        for (size_t x = 0; x < w; ++x, src += 4, dst += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
        // dst now stands just past the last pixel of the row. With w = 5 the pixels take 15 bytes
        // and the stride is 16, so one byte is cleared; with w = 4 there is none.
        std::memset(dst, 0, stride - w * 3);
    }
    return out;
}

template <typename Convert>
PixelBuffer decodeFile(const std::string& name, int& width, int& height, Convert convert)
{
    width = 0;
    height = 0;
    std::vector<uint8_t> bytes;
    RawImage image;
    if (!readPictureFile(name, bytes) || !decodeAny(bytes.data(), bytes.size(), image))
        return nullptr;
    PixelBuffer out = convert(image);
    // The sizes are set only once the converted buffer exists, so a null result goes with 0 x 0.
    if (out) {
        width = image.width;
        height = image.height;
    }
    return out;
}

template <typename Convert>
PixelBuffer decodeMemory(const uint8_t* data, size_t length, int& width, int& height, Convert convert)
{
    width = 0;
    height = 0;
    RawImage image;
    if (!decodeAny(data, length, image))
        return nullptr;
    PixelBuffer out = convert(image);
    if (out) {
        width = image.width;
        height = image.height;
    }
    return out;
}

} // namespace

bool decodeFileRaw(const std::string& fileName, RawImage& out)
{
    std::vector<uint8_t> bytes;
    out = RawImage {};
    if (!readPictureFile(fileName, bytes) || !decodeAny(bytes.data(), bytes.size(), out)) {
        // A reader may have filled part of the picture before it failed; the reset keeps callers
        // from seeing it.
        out = RawImage {};
        return false;
    }
    return true;
}

// Works in place. Alpha is never written, so a pixel coloured here still counts as transparent for
// its neighbours, and colour spreads by one pixel only.
void fillTransparentEdgeColours(uint8_t* bgra, int width, int height)
{
    // Reads only pixels with alpha and writes only pixels without, so the order does not matter.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bgra + (size_t(y) * size_t(width) + size_t(x)) * 4;
            if (p[3] != 0)
                continue;
            int64_t sumA = 0, sumB = 0, sumG = 0, sumR = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const uint8_t* q = bgra + (size_t(ny) * size_t(width) + size_t(nx)) * 4;
                    if (q[3] == 0)
                        continue;
                    // Weighting by alpha lets the more solid neighbours dominate. Blue 200 at
                    // alpha 255 and blue 100 at alpha 85 give (51000 + 8500) / 340 = 175.
                    sumA += q[3];
                    sumB += int64_t(q[0]) * q[3];
                    sumG += int64_t(q[1]) * q[3];
                    sumR += int64_t(q[2]) * q[3];
                }
            }
            // With no visible neighbour sumA is 0: the pixel keeps its colour and the division is
            // skipped.
            if (sumA > 0) {
                p[0] = uint8_t(sumB / sumA);
                p[1] = uint8_t(sumG / sumA);
                p[2] = uint8_t(sumR / sumA);
            }
        }
    }
}

PixelBuffer decodeImageRGB(const std::string& fileName, int& width, int& height)
{
    return decodeFile(fileName, width, height, toBgr);
}

PixelBuffer decodeImageARGB(const std::string& fileName, int& width, int& height)
{
    return decodeFile(fileName, width, height, [](const RawImage& image) {
        PixelBuffer out = toBgra(image);
        if (out)
            fillTransparentEdgeColours(out.get(), image.width, image.height);
        return out;
    });
}

PixelBuffer decodeImageMemoryARGB(const uint8_t* data, size_t length, int& width, int& height)
{
    return decodeMemory(data, length, width, height, toBgra);
}

PixelBuffer decodeImageMemoryRGB(const uint8_t* data, size_t length, int& width, int& height)
{
    return decodeMemory(data, length, width, height, toBgr);
}

} // namespace kelvra
