// GIF through giflib, first frame only. The picture is the first frame itself, not the logical
// screen around it (a header may claim a screen of any size at no cost). The frame is read line
// by line after its size has been checked against the data present, so neither a header nor a
// few bytes of image data can make the decoder allocate a huge raster or spend long on it.
#include "media/ImageFormats.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kelvra {

namespace {

struct MemoryReader {
    const uint8_t* data;
    size_t length;
    size_t pos;
};

int readFromMemory(GifFileType* gif, GifByteType* buffer, int count)
{
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    if (count <= 0)
        return 0;
    const size_t left = reader->length - reader->pos;
    const size_t n = std::min(size_t(count), left);
    std::memcpy(buffer, reader->data + reader->pos, n);
    reader->pos += n;
    return int(n);
}

// LZW codes are at least one bit wide here (giflib takes code sizes from 1 bit up) and one code
// stands for at most 4096 pixels, the size of the code table: no frame larger than this can be
// decoded from the bytes there are.
constexpr int64_t kMaxPixelsPerByte = 8 * 4096;

struct GifCloser {
    GifFileType* gif;
    ~GifCloser()
    {
        int error = 0;
        if (gif)
            DGifCloseFile(gif, &error);
    }
};

bool readFirstFrame(GifFileType* gif, const MemoryReader& reader, RawImage& out)
{
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) != GIF_OK)
            return false;
        if (type == TERMINATE_RECORD_TYPE)
            return false; // no frame at all
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) != GIF_OK)
                return false;
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                GraphicsControlBlock gcb {};
                if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK)
                    transparent = gcb.TransparentColor;
            }
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) != GIF_OK)
                    return false;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            return false;
        if (DGifGetImageDesc(gif) != GIF_OK)
            return false;
        break;
    }

    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || !map->Colors || map->ColorCount <= 0 || !imageSizeAllowed(desc.Width, desc.Height))
        return false;
    const int64_t dataLeft = int64_t(reader.length - reader.pos);
    if (int64_t(desc.Width) * desc.Height > dataLeft * kMaxPixelsPerByte)
        return false;
    if (!allocateRawImage(out, desc.Width, desc.Height))
        return false;

    std::vector<GifPixelType> line(size_t(desc.Width));
    auto putLine = [&](int row) {
        for (int x = 0; x < desc.Width; ++x) {
            const int index = line[size_t(x)];
            if (index == transparent || index >= map->ColorCount)
                continue; // stays fully transparent
            uint8_t* p = out.rgba.data() + (size_t(row) * size_t(out.width) + size_t(x)) * 4;
            p[0] = map->Colors[index].Red;
            p[1] = map->Colors[index].Green;
            p[2] = map->Colors[index].Blue;
            p[3] = 255;
        }
    };
    if (desc.Interlace) {
        static const int kStart[4] = { 0, 4, 2, 1 };
        static const int kStep[4] = { 8, 8, 4, 2 };
        for (int pass = 0; pass < 4; ++pass) {
            for (int row = kStart[pass]; row < desc.Height; row += kStep[pass]) {
                if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK)
                    return false;
                putLine(row);
            }
        }
    } else {
        for (int row = 0; row < desc.Height; ++row) {
            if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK)
                return false;
            putLine(row);
        }
    }
    return true;
}

} // namespace

bool decodeGif(const uint8_t* data, size_t length, RawImage& out)
{
    MemoryReader reader { data, length, 0 };
    int error = 0;
    GifCloser closer { DGifOpen(&reader, readFromMemory, &error) };
    if (!closer.gif)
        return false;
    if (!readFirstFrame(closer.gif, reader, out)) {
        out = RawImage {};
        return false;
    }
    return true;
}

} // namespace kelvra
