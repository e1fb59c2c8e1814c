/*
 * Turns the back buffer into a PNG in three steps: captureBackBuffer reads it into a top-down RGBA
 * frame, encodePng packs that into a string in memory, and savePng writes the string to disk.
 * Failure travels as an empty frame or string.
 */
#include "widgets/gl/ScreenCapture.h"

#include "media/GlState.h"

#include "platform/FileIo.h"

#include <GL/gl.h>
#include <png.h>

#include <algorithm>

namespace kelvra {

// Packs red into the highest byte and alpha into the lowest: bytes 10 20 30 FF in hex give
// 0x102030FF.
uint32_t CapturedFrame::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return uint32_t(rgba[at]) << 24 | uint32_t(rgba[at + 1]) << 16 | uint32_t(rgba[at + 2]) << 8 | rgba[at + 3];
}

CapturedFrame captureBackBuffer(int width, int height)
{
    CapturedFrame f;
    if (width <= 0 || height <= 0)
        return f;
    f.width = width;
    f.height = height;
    glFinish();
    std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 4);
    {
        glstate::PackTight pack(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    }
    f.rgba.resize(bottomUp.size());
    const size_t row = size_t(width) * 4;
    // GL delivers the bottom row first, so rows are copied in reverse: at height 3, row 0 comes
    // from row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + ptrdiff_t(size_t(height - 1 - y) * row), row, f.rgba.begin() + ptrdiff_t(size_t(y) * row));
    return f;
}

namespace {

void appendToString(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// Needed although there is nothing to flush: given a null flush function, libpng falls back to one
// that treats the string as a FILE.
void noFlush(png_structp) { }

} // namespace

// Expects rgba to hold width x height x 4 bytes, which is not checked here.
std::string encodePng(const CapturedFrame& frame)
{
    if (frame.width <= 0 || frame.height <= 0)
        return {};
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    // Allocated before setjmp, so that a jump back on an error does not skip over its construction
    // and its memory is still freed on return.
    std::vector<png_byte> row(size_t(frame.width) * 3);
    // libpng reports errors by jumping back here with a nonzero value; the partly written output
    // is then dropped.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendToString, noFlush);
    png_set_IHDR(png, info, png_uint_32(frame.width), png_uint_32(frame.height), 8, PNG_COLOR_TYPE_RGB,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* src = frame.rgba.data() + size_t(y) * size_t(frame.width) * 4;
        for (int x = 0; x < frame.width; ++x) {
            // Copies three of every four bytes, leaving out alpha: pixel 2 goes from bytes 8..10
            // to 6..8.
            row[size_t(x) * 3] = src[size_t(x) * 4];
            row[size_t(x) * 3 + 1] = src[size_t(x) * 4 + 1];
            row[size_t(x) * 3 + 2] = src[size_t(x) * 4 + 2];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool savePng(const CapturedFrame& frame, const std::string& path)
{
    const std::string data = encodePng(frame);
    // An empty encoding is never written, so a failed one leaves a file already at that path
    // alone.
    return !data.empty() && platform::saveFileAtomically(path, data);
}

} // namespace kelvra
