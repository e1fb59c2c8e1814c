// JPEG through libjpeg. Its errors leave through longjmp, so the routine that calls the library
// holds no object with a destructor: the pixel rows belong to the caller's RawImage.
#include "media/ImageFormats.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace kelvra {

namespace {

struct JpegError {
    jpeg_error_mgr base;
    jmp_buf jump;
};

void onJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Warnings are not printed. A file that ends before its last scan is refused: the library would
// fill the missing rows with grey and call that a picture.
void onJpegMessage(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

bool readJpeg(jpeg_decompress_struct* info, const uint8_t* data, size_t length, RawImage* out)
{
    jpeg_mem_src(info, data, static_cast<unsigned long>(length));
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (!imageSizeAllowed(info->image_width, info->image_height))
        return false;
    info->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(info);
    if (int(info->output_width) != int(info->image_width) || int(info->output_height) != int(info->image_height)
        || info->output_components != 4)
        return false;
    if (!allocateRawImage(*out, int(info->output_width), int(info->output_height)))
        return false;
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = out->rgba.data() + size_t(info->output_scanline) * size_t(out->width) * 4;
        if (jpeg_read_scanlines(info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(info);
    return true;
}

} // namespace

bool decodeJpeg(const uint8_t* data, size_t length, RawImage& out)
{
    jpeg_decompress_struct info {};
    JpegError error {};
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = onJpegError;
    error.base.emit_message = onJpegMessage;
    jpeg_create_decompress(&info);
    volatile bool ok = false;
    if (setjmp(error.jump) == 0)
        ok = readJpeg(&info, data, length, &out);
    jpeg_destroy_decompress(&info);
    if (!ok)
        out = RawImage {};
    return ok;
}

} // namespace kelvra
