// WMF through libwmf's gd back end. The file, little-endian, as far as we look at it before
// libwmf does:
//   placeable files start with the key D7 CD C6 9A, a handle (2), the picture's bounds in
//   logical units (4 x 2), units per inch (2), reserved (4) and a checksum (2): 22 bytes,
//   followed by the standard header;
//   the standard header: type (2: 1 in memory, 2 on disk), header size in 16-bit words (2: 9),
//   version (2: 0x0100 or 0x0300), then sizes libwmf checks itself.
// libwmf scans the records for the picture's bounds, gives the display size at 96 pixels an
// inch and plays the records into a true-colour gd image of the size we choose, which it hands
// back as a PNG when it is closed.
#include "media/MetafileDecoder.h"

#include "platform/ChildCall.h"

#include <libwmf/api.h>
#include <libwmf/gd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace kelvra {

namespace {

uint32_t u16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
int32_t s16(const uint8_t* p) { return int16_t(u16(p)); }

constexpr uint8_t kPlaceableKey[4] = { 0xD7, 0xCD, 0xC6, 0x9A };
constexpr size_t kPlaceableHeader = 22;
constexpr size_t kStandardHeader = 18;

// libwmf's memory, counted: a file whose records ask for more than kMaxWmfMemory in all gets
// no more, and libwmf gives up on it with its out-of-memory error.
// What the drawing process may take: its time and its address space.
constexpr uint64_t kWmfTimeLimitMs = 5000;
constexpr uint64_t kWmfAddressSpace = uint64_t(2) * 1024 * 1024 * 1024;
constexpr size_t kMaxWmfMemory = size_t(512) * 1024 * 1024;
constexpr size_t kBlockHeader = 16; // the size of each block, kept in front of it (aligned)

struct WmfMemory {
    size_t inUse { 0 };
};

void* wmfMalloc(void* context, size_t size)
{
    auto* memory = static_cast<WmfMemory*>(context);
    if (size > kMaxWmfMemory - memory->inUse)
        return nullptr;
    auto* block = static_cast<uint8_t*>(std::malloc(size + kBlockHeader));
    if (!block)
        return nullptr;
    std::memcpy(block, &size, sizeof size);
    memory->inUse += size;
    return block + kBlockHeader;
}

void wmfFree(void* context, void* mem)
{
    if (!mem)
        return;
    auto* memory = static_cast<WmfMemory*>(context);
    uint8_t* block = static_cast<uint8_t*>(mem) - kBlockHeader;
    size_t size;
    std::memcpy(&size, block, sizeof size);
    memory->inUse -= size;
    std::free(block);
}

void* wmfRealloc(void* context, void* mem, size_t size)
{
    if (!mem)
        return wmfMalloc(context, size);
    auto* memory = static_cast<WmfMemory*>(context);
    uint8_t* block = static_cast<uint8_t*>(mem) - kBlockHeader;
    size_t old;
    std::memcpy(&old, block, sizeof old);
    if (size > old && size - old > kMaxWmfMemory - memory->inUse)
        return nullptr;
    auto* grown = static_cast<uint8_t*>(std::realloc(block, size + kBlockHeader));
    if (!grown)
        return nullptr;
    std::memcpy(grown, &size, sizeof size);
    memory->inUse = memory->inUse - old + size;
    return grown + kBlockHeader;
}

// Closes libwmf's handle (and the gd image it owns) whatever way the decode ends.
struct WmfApi {
    wmfAPI* api { nullptr };
    ~WmfApi()
    {
        if (api)
            wmf_api_destroy(api);
    }
};

int appendToSink(void* context, char* buffer, int length)
{
    if (length <= 0)
        return 0;
    auto* png = static_cast<std::vector<uint8_t>*>(context);
    try {
        png->insert(png->end(), buffer, buffer + length);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return length;
}

} // namespace

void metafileDrawingSize(double width, double height, int& outWidth, int& outHeight)
{
    outWidth = 0;
    outHeight = 0;
    if (!(width >= 0.5) || !(height >= 0.5) || !std::isfinite(width) || !std::isfinite(height))
        return;
    const double longer = std::max(width, height);
    const double scale = longer > kMaxMetafileSide ? kMaxMetafileSide / longer : 1.0;
    outWidth = std::clamp(int(std::lround(width * scale)), 1, kMaxMetafileSide);
    outHeight = std::clamp(int(std::lround(height * scale)), 1, kMaxMetafileSide);
}

bool looksLikeWmf(const uint8_t* data, size_t length)
{
    if (!data)
        return false;
    size_t at = 0;
    if (length >= kPlaceableHeader && std::memcmp(data, kPlaceableKey, 4) == 0)
        at = kPlaceableHeader;
    if (length < at + kStandardHeader)
        return false;
    const uint8_t* h = data + at;
    const uint32_t type = u16(h), words = u16(h + 2), version = u16(h + 4);
    // libwmf sizes its record buffer by the largest record the header announces (in 16-bit
    // words), so no record may be announced larger than the file.
    const uint64_t largestRecord = uint64_t(u16(h + 12) | u16(h + 14) << 16) * 2;
    return (type == 1 || type == 2) && words == 9 && (version == 0x0100 || version == 0x0300)
        && largestRecord <= length;
}

namespace {

// libwmf at work, in the child process.
bool drawWmf(const uint8_t* data, size_t length, RawImage& out)
{
    // libwmf takes a writable buffer; it gets a copy of its own.
    std::vector<unsigned char> bytes(data, data + length);

    WmfMemory memory;
    WmfApi wmf;
    wmfAPI_Options options {};
    options.function = wmf_gd_function;
    options.context = &memory;
    options.malloc = wmfMalloc;
    options.realloc = wmfRealloc;
    options.free = wmfFree;
    const unsigned long flags = WMF_OPT_ALLOC | WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&wmf.api, flags, &options) != wmf_E_None || !wmf.api)
        return false;
    if (wmf_mem_open(wmf.api, bytes.data(), long(bytes.size())) != wmf_E_None)
        return false;
    wmfD_Rect bounds {};
    if (wmf_scan(wmf.api, 0, &bounds) != wmf_E_None)
        return false;
    // A placeable file names the part of the drawing that is the picture (in logical units, which
    // libwmf turns into points through the units per inch); others are drawn to their bounds.
    if (std::memcmp(data, kPlaceableKey, 4) == 0) {
        const double left = s16(data + 6), top = s16(data + 8), right = s16(data + 10), bottom = s16(data + 12);
        const double unitsPerInch = u16(data + 14);
        if (right > left && bottom > top && unitsPerInch > 0) {
            bounds.TL.x = float(left * 72 / unitsPerInch);
            bounds.TL.y = float(top * 72 / unitsPerInch);
            bounds.BR.x = float(right * 72 / unitsPerInch);
            bounds.BR.y = float(bottom * 72 / unitsPerInch);
        }
    }
    if (!(bounds.BR.x > bounds.TL.x) || !(bounds.BR.y > bounds.TL.y))
        return false;
    unsigned int displayWidth = 0, displayHeight = 0;
    if (wmf_display_size(wmf.api, &displayWidth, &displayHeight, 96, 96) != wmf_E_None)
        return false;
    int width = 0, height = 0;
    metafileDrawingSize(displayWidth, displayHeight, width, height);
    if (width == 0 || !imageSizeAllowed(width, height))
        return false;

    // The picture comes back as a PNG through our sink: the gd image itself is freed with the
    // library only on this path.
    std::vector<uint8_t> png;
    wmf_gd_t* device = WMF_GD_GetData(wmf.api);
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    device->sink.context = &png;
    device->sink.function = appendToSink;
    device->bbox = bounds;
    device->width = unsigned(width);
    device->height = unsigned(height);
    if (wmf_play(wmf.api, 0, &bounds) != wmf_E_None)
        return false;
    wmf_api_destroy(wmf.api);
    wmf.api = nullptr;
    RawImage drawn;
    if (png.empty() || !decodePng(png.data(), png.size(), drawn) || drawn.width != width || drawn.height != height)
        return false;
    // What the picture left clear shows white.
    for (size_t i = 0; i < drawn.rgba.size(); i += 4) {
        uint8_t* d = drawn.rgba.data() + i;
        const unsigned a = d[3];
        for (int k = 0; k < 3; ++k)
            d[k] = uint8_t((d[k] * a + 255 * (255 - a) + 127) / 255);
        d[3] = 255;
    }
    out = std::move(drawn);
    return true;
}

} // namespace

bool decodeWmf(const uint8_t* data, size_t length, RawImage& out)
{
    out = RawImage {};
    if (!looksLikeWmf(data, length) || length > kMaxMetafileBytes)
        return false;
    // libwmf and the gd library inside it size their buffers by what the file says, outside any
    // allocator we can count, and are old code: the drawing runs in a child process with limits
    // on time and memory, and only its pixels come back (width, height, then RGBA rows).
    std::string result;
    const size_t maxBytes = 8 + size_t(kMaxMetafileSide) * kMaxMetafileSide * 4;
    const bool ok = platform::callInChild(
        [&](std::string& bytes) {
            RawImage image;
            if (!drawWmf(data, length, image))
                return false;
            const uint32_t size[2] = { uint32_t(image.width), uint32_t(image.height) };
            bytes.assign(reinterpret_cast<const char*>(size), sizeof size);
            bytes.append(reinterpret_cast<const char*>(image.rgba.data()), image.rgba.size());
            return true;
        },
        maxBytes, kWmfTimeLimitMs, kWmfAddressSpace, result);
    if (!ok || result.size() < 8)
        return false;
    uint32_t size[2];
    std::memcpy(size, result.data(), sizeof size);
    if (size[0] > uint32_t(kMaxMetafileSide) || size[1] > uint32_t(kMaxMetafileSide)
        || result.size() != 8 + size_t(size[0]) * size[1] * 4 || !allocateRawImage(out, int(size[0]), int(size[1]))) {
        out = RawImage {};
        return false;
    }
    std::memcpy(out.rgba.data(), result.data() + 8, out.rgba.size());
    return true;
}

} // namespace kelvra
