/*
 * The builders return a whole file as a string; pngBytes answers an empty one when libpng fails.
 * Callers pass one pixel or index per picture cell, read without a bounds check, and the builders
 * put them into the row and channel order of the format. putLe writes the little-endian fields for
 * bmpBytes and for the icon tests.
 */
#pragma once
// Small picture files written by the tests themselves: PNG and JPEG through the libraries' writers,
// GIF through giflib, BMP byte by byte. Pixels are given top row first, RGBA.

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kelvra::test {

// The member order is the byte order of PNG_FORMAT_RGBA, so pngBytes can hand a vector of these to
// libpng as it is; reordering them would swap channels.
struct Px {
    uint8_t r, g, b, a;
};

inline std::string pngBytes(int w, int h, const std::vector<Px>& pixels)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(w);
    image.height = uint32_t(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer this call only works out the size; the row stride of 0 means tightly packed
    // rows.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
        return {};
    out.resize(size);
    return out;
}

inline std::string jpegBytes(int w, int h, const std::vector<Px>& pixels, int quality = 100)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr error {};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates the memory and grows it, and leaves it to the
    // caller to free. The final size is known only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(w);
    info.image_height = JDIMENSION(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and overwrite quality and sampling, so those two are
    // set afterwards.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // No chroma subsampling, so block colours stay exact enough to check.
    for (int i = 0; i < info.num_components; ++i)
        info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(w) * 3);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < w; ++x) {
            const Px& p = pixels[size_t(info.next_scanline) * size_t(w) + size_t(x)];
            row[size_t(x) * 3] = p.r;
            row[size_t(x) * 3 + 1] = p.g;
            row[size_t(x) * 3 + 2] = p.b;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    std::string out(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return out;
}

// Indexed pixels over a palette; `transparent` is the transparent index or -1.
inline std::string gifBytes(int w, int h, const std::vector<Px>& palette, const std::vector<uint8_t>& indices,
    int transparent, bool interlace = false)
{
    std::string out;
    auto writer = [](GifFileType* gif, const GifByteType* data, int count) {
        static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size_t(count));
        return count;
    };
    int error = 0;
    GifFileType* gif = EGifOpen(&out, writer, &error);
    // GIF colour tables hold a power of two entries, so 6 colours become 8 and the spare ones are
    // black.
    int colours = 2;
    while (colours < int(palette.size()))
        colours *= 2;
    std::vector<GifColorType> entries(size_t(colours), GifColorType { 0, 0, 0 });
    for (size_t i = 0; i < palette.size(); ++i)
        entries[i] = GifColorType { palette[i].r, palette[i].g, palette[i].b };
    ColorMapObject* map = GifMakeMapObject(colours, entries.data());
    // The version goes out with the screen descriptor, and the transparency extension needs
    // GIF89a, so it is set first.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, w, h, 8, 0, map);
    if (transparent >= 0) {
        GraphicsControlBlock gcb {};
        gcb.TransparentColor = transparent;
        GifByteType ext[4];
        const size_t len = EGifGCBToExtension(&gcb, ext);
        // The control block applies to the image after it, so it precedes the image descriptor.
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext);
    }
    EGifPutImageDesc(gif, 0, 0, w, h, interlace, nullptr);
    std::vector<GifPixelType> line(static_cast<size_t>(w));
    auto putRow = [&](int y) {
        for (int x = 0; x < w; ++x)
            line[size_t(x)] = indices[size_t(y) * size_t(w) + size_t(x)];
        EGifPutLine(gif, line.data(), w);
    };
    // giflib writes rows in the order given, so interlacing is done here: for 10 rows the order is
    // 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    if (interlace) {
        const int start[4] = { 0, 4, 2, 1 }, step[4] = { 8, 8, 4, 2 };
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < h; y += step[pass])
                putRow(y);
    } else {
        for (int y = 0; y < h; ++y)
            putRow(y);
    }
    EGifCloseFile(gif, &error);
    // EGifPutScreenDesc took a copy of the map, so this one is freed separately.
    GifFreeMapObject(map);
    return out;
}

// bytes is at most 4, since shifting v by 32 is undefined; 40 over 4 bytes gives 28 00 00 00 in
// hex.
inline void putLe(std::string& s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s.push_back(char((v >> (8 * i)) & 0xFF));
}

// A BMP with a 40-byte header. bpp 24 or 32 take pixels directly; bpp 1, 4 or 8 take `indices`
// over `palette`. A negative height writes rows top-down.
inline std::string bmpBytes(int w, int h, int bpp, const std::vector<Px>& pixels,
    const std::vector<Px>& palette = {}, const std::vector<uint8_t>& indices = {})
{
    const int rows = h < 0 ? -h : h;
    const uint32_t stride = (uint32_t(w) * uint32_t(bpp) + 31) / 32 * 4;
    const uint32_t paletteBytes = uint32_t(palette.size()) * 4;
    const uint32_t offset = 14 + 40 + paletteBytes;
    std::string s = "BM";
    putLe(s, offset + stride * uint32_t(rows), 4);
    putLe(s, 0, 4);
    putLe(s, offset, 4);
    putLe(s, 40, 4);
    putLe(s, uint32_t(w), 4);
    // A negative height wraps to its two's complement bytes: -2 is stored as FE FF FF FF.
    putLe(s, uint32_t(h), 4);
    putLe(s, 1, 2);
    putLe(s, uint32_t(bpp), 2);
    putLe(s, 0, 4);
    putLe(s, stride * uint32_t(rows), 4);
    putLe(s, 2835, 4);
    putLe(s, 2835, 4);
    putLe(s, uint32_t(palette.size()), 4);
    putLe(s, 0, 4);
    for (const Px& p : palette) {
        s.push_back(char(p.b));
        s.push_back(char(p.g));
        s.push_back(char(p.r));
        s.push_back(0);
    }
    for (int i = 0; i < rows; ++i) {
        const int y = h < 0 ? i : rows - 1 - i; // stored row i shows picture row y
        std::string row(stride, '\0');
        for (int x = 0; x < w; ++x) {
            const size_t at = size_t(y) * size_t(w) + size_t(x);
            // Alpha is not stored: the fourth byte of a 32-bit pixel stays 0.
            if (bpp == 24 || bpp == 32) {
                const Px& p = pixels[at];
                const size_t o = size_t(x) * size_t(bpp / 8);
                row[o] = char(p.b);
                row[o + 1] = char(p.g);
                row[o + 2] = char(p.r);
            } else {
                const size_t bit = size_t(x) * size_t(bpp);
                // The leftmost pixel takes the high bits. At 4 bpp, x = 0 shifts by 4 and x = 1 by
                // 0, so indices 3, 4, 5 pack into 34 50 hex; an index must fit in bpp bits.
                row[bit / 8] = char(uint8_t(row[bit / 8]) | uint8_t(indices[at] << (8 - bpp - bit % 8)));
            }
        }
        s += row;
    }
    return s;
}

} // namespace kelvra::test
