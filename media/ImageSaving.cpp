/*
 * Encodes pixels as PNG or JPEG wholly in memory and only then hands the finished bytes to the
 * file writer, so a failed encoding never reaches the target. Both PNG savers share one function
 * and differ only in pixel format; JPEG runs through libjpeg, whose errors come back by longjmp.
 * The mask operations decode pictures to top-down RGBA, work on single channels, and save through
 * the same PNG path or fill the caller's array.
 */
#include "media/ImageSaving.h"

#include "media/ImageFormats.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include <jpeglib.h>
#include <png.h>

namespace kelvra {

namespace {

// The format also fixes how much is read from pixels: width * height bytes for grey, four times
// that for RGBA.
bool writePng(const void* pixels, int width, int height, uint32_t format, const std::string& fileName)
{
    if (!pixels || !imageSizeAllowed(width, height))
        return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = format;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call does the writing. A
    // row stride of 0 means packed rows.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr) || size == 0)
        return false;
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, nullptr))
        return false;
    bytes.resize(size);
    return platform::saveFileAtomically(fileName, bytes);
}

// base must stay the first member: libjpeg hands back a pointer to it, and onJpegError casts that
// to the whole struct to reach jump.
struct JpegError {
    jpeg_error_mgr base;
    jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default handler ends the process; the
// jump returns control to encodeBgrJpeg instead.
void onJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Holds no object with a destructor: libjpeg leaves it through longjmp on errors.
bool compressBgr(jpeg_compress_struct* info, const JpegSource& source, int quality)
{
    info->image_width = JDIMENSION(source.width);
    info->image_height = JDIMENSION(source.height);
    info->input_components = source.bytesPerPixel;
    // Must be set before jpeg_set_defaults, which picks the colour space of the file from it.
    info->in_color_space = source.bytesPerPixel == 4 ? JCS_EXT_BGRX : JCS_EXT_BGR;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        // jpeg_write_scanlines advances next_scanline, which drives the loop. For a bottom-up
        // source of height 3, scanline 0 reads row 2.
        const size_t row = source.bottomUp ? size_t(source.height) - 1 - info->next_scanline : info->next_scanline;
        JSAMPROW line = const_cast<uint8_t*>(source.pixels) + row * source.stride;
        jpeg_write_scanlines(info, &line, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

} // namespace

int findEncoderClsid(const std::string& mime)
{
    if (mime == "image/png")
        return 0;
    if (mime == "image/jpeg")
        return 1;
    return -1;
}

bool saveGreyPng(const uint8_t* grey, int width, int height, const std::string& fileName)
{
    return writePng(grey, width, height, PNG_FORMAT_GRAY, fileName);
}

bool saveRgbaPng(const uint8_t* rgba, int width, int height, const std::string& fileName)
{
    return writePng(rgba, width, height, PNG_FORMAT_RGBA, fileName);
}

bool encodeBgrJpeg(const JpegSource& source, int quality, std::vector<uint8_t>& out)
{
    out.clear();
    // The stride may exceed the pixel bytes, as in padded rows, but not fall short: width 5 at 3
    // bytes a pixel needs at least 15.
    if (!source.pixels || !imageSizeAllowed(source.width, source.height)
        || (source.bytesPerPixel != 3 && source.bytesPerPixel != 4)
        || source.stride < size_t(source.width) * size_t(source.bytesPerPixel) || quality < 1 || quality > 100)
        return false;
    jpeg_compress_struct info {};
    JpegError error {};
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = onJpegError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_create_compress(&info);
    // Volatile so that its value is still defined after a longjmp. A jump skips the assignment
    // below, which leaves it false.
    volatile bool ok = false;
    if (setjmp(error.jump) == 0) {
        jpeg_mem_dest(&info, &buffer, &size);
        ok = compressBgr(&info, source, quality);
    }
    // Reached both after success and after a jump, so the encoder's working memory is released
    // either way.
    jpeg_destroy_compress(&info);
    if (ok && buffer) {
        try {
            out.assign(buffer, buffer + size);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    std::free(buffer);
    return ok && !out.empty();
}

bool saveBgrJpeg(const uint8_t* bgr, int width, int height, const std::string& fileName)
{
    std::vector<uint8_t> bytes;
    const JpegSource source { bgr, width, height, size_t(width) * 3, 3, false };
    // The width is tested before the source is used, because a negative one would have become a
    // huge stride in the conversion to size_t.
    if (width <= 0 || !encodeBgrJpeg(source, 90, bytes))
        return false;
    return platform::saveFileAtomically(fileName,
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool makeAlphaMask(const std::string& source, const std::string& target, int low, int high)
{
    RawImage image;
    if (!decodeFileRaw(source, image))
        return false;
    std::vector<uint8_t> mask(size_t(image.width) * size_t(image.height));
    for (size_t i = 0; i < mask.size(); ++i) {
        // With low 50 and high 150, a blue value of 100 gives 50 * 255 / 100 = 127.
        const int c = image.rgba[i * 4 + 2];
        // high <= low leaves no ramp: a hard edge at low instead of a division by zero.
        mask[i] = c <= low ? 0 : c < high ? uint8_t((c - low) * 255 / (high - low)) : 255;
    }
    return saveGreyPng(mask.data(), image.width, image.height, target);
}

bool readBlueChannel(const std::string& fileName, uint8_t* out, int width, int height)
{
    RawImage image;
    // The size must match before anything is copied, since out holds exactly width * height bytes.
    if (!out || !decodeFileRaw(fileName, image) || image.width != width || image.height != height)
        return false;
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
        out[i] = image.rgba[i * 4 + 2];
    return true;
}

bool maskToTransparent(const std::string& imageName, const std::string& maskName)
{
    RawImage image, mask;
    if (!decodeFileRaw(imageName, image) || !decodeFileRaw(maskName, mask))
        return false;
    // Pixels the two share; a mask of another size clears only where it overlaps.
    const int w = std::min(image.width, mask.width);
    const int h = std::min(image.height, mask.height);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Each picture is indexed by its own width, as the two may differ.
            if (mask.rgba[(size_t(y) * size_t(mask.width) + size_t(x)) * 4] != 0)
                std::memset(image.rgba.data() + (size_t(y) * size_t(image.width) + size_t(x)) * 4, 0, 4);
        }
    }
    // The suffix is added, not swapped, so "a.jpg" is written as "a.jpg.png" and the source
    // picture stays as it was.
    return saveRgbaPng(image.rgba.data(), image.width, image.height, imageName + ".png");
}

} // namespace kelvra
