/*
 * Turns pictures from files, web addresses, memory or program resources into OpenGL textures. Each
 * source ends in one of two byte loaders, one for TGA and one for the other formats, which decode,
 * pick a texture size, rescale if needed and hand the pixels to a shared upload step. The colour
 * key, size and filter settings are members read during a load, so they must be set before it. A
 * GL context must be current, because even the size depends on a GL limit. Loads answer 1, or 0
 * when a step before the upload fails.
 */
#include "media/TextureFileLoader.h"

#include "core/Folders.h"
#include "core/PathNoCase.h"
#include "core/ProgramResources.h"
#include "media/GlState.h"
#include "media/ImageDecoder.h"
#include "media/ImageFormats.h"
#include "media/MetafileDecoder.h"
#include "media/TgaDecoder.h"

#include <GL/glu.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace kelvra {

namespace {

// Rescales a tightly packed 8-bit buffer of 3 or 4 channels; false when GLU refuses.
bool scalePixels(GLenum format, int width, int height, const uint8_t* in, int newWidth, int newHeight,
    std::vector<uint8_t>& out)
{
    const size_t channels = format == GL_RGBA ? 4 : 3;
    try {
        // Widened to size_t before multiplying, so large sizes do not overflow int. A buffer that
        // cannot be allocated counts as a refusal instead of ending the load with an exception.
        out.assign(size_t(newWidth) * size_t(newHeight) * channels, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // GLU reads and writes rows by the pixel store settings, while both buffers here are unpadded:
    // an RGB row of 2 pixels is 6 bytes, which the default alignment would take as 8.
    glstate::PixelStoreTight tight;
    return gluScaleImage(format, width, height, GL_UNSIGNED_BYTE, in, newWidth, newHeight, GL_UNSIGNED_BYTE,
               out.data())
        == 0;
}

// The result is only a label for the caller, apart from the JPEG test in loadPictureResource().
// The decoder is picked from the bytes, so a wrongly named picture can still load.
int32_t typeOfExtension(const std::string& extension)
{
    using namespace picture_type;
    static const struct {
        const char* extension;
        int32_t type;
    } kTypes[] = { { "bmp", kBmp }, { "jpg", kJpeg }, { "jpeg", kJpeg }, { "gif", kGif }, { "ico", kIco },
        { "emf", kEmf }, { "wmf", kWmf } };
    for (const auto& row : kTypes) {
        if (equalsNoCase(extension, row.extension))
            return row.type;
    }
    return kOther;
}

// The picture as RGBA rows, bottom row first, drawn over black: what was transparent is black,
// as in a picture rendered into a cleared bitmap. Metafiles are drawn over white by their
// decoders.
bool decodeToRgba(const uint8_t* bytes, size_t length, std::vector<uint8_t>& rgba, int& width, int& height)
{
    RawImage metafile;
    // Metafiles are recognised by their content, whatever the name says, and never reach the
    // general decoder.
    if (looksLikeEmf(bytes, length) || looksLikeWmf(bytes, length)) {
        if (!(looksLikeEmf(bytes, length) ? decodeEmf(bytes, length, metafile) : decodeWmf(bytes, length, metafile)))
            return false;
        const size_t rowBytes = size_t(metafile.width) * 4;
        try {
            rgba.resize(rowBytes * size_t(metafile.height));
        } catch (const std::bad_alloc&) {
            return false;
        }
        // The metafile rows are turned upside down for GL: of three rows, output row 0 takes
        // source row 2.
        for (int y = 0; y < metafile.height; ++y)
            std::memcpy(rgba.data() + size_t(y) * rowBytes,
                metafile.rgba.data() + size_t(metafile.height - 1 - y) * rowBytes, rowBytes);
        width = metafile.width;
        height = metafile.height;
        return true;
    }
    PixelBuffer bgra = decodeImageMemoryARGB(bytes, length, width, height);
    if (!bgra)
        return false;
    const size_t pixelCount = size_t(width) * size_t(height);
    try {
        rgba.resize(pixelCount * 4);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The source bytes are in B, G, R, A order, so red and blue change places here.
    for (size_t i = 0; i < pixelCount; ++i) {
        const uint8_t* s = bgra.get() + i * 4;
        uint8_t* d = rgba.data() + i * 4;
        const unsigned a = s[3];
        // Multiplying by alpha blends over black, and the 127 rounds to nearest: 200 at alpha 128
        // gives (25600 + 127) / 255 = 100. At alpha 255 the value is unchanged.
        d[0] = uint8_t((s[2] * a + 127) / 255);
        d[1] = uint8_t((s[1] * a + 127) / 255);
        d[2] = uint8_t((s[0] * a + 127) / 255);
        // The alpha is used up by the blend, so the result is opaque; only the colour key can make
        // pixels transparent again.
        d[3] = 255;
    }
    return true;
}

} // namespace

void TextureFileLoader::setColourKey(uint8_t mode, uint8_t red, uint8_t green, uint8_t blue)
{
    m_colourKeyMode = mode;
    // Any other mode turns keying off and leaves the stored colour as it was.
    if (mode == 1) {
        m_keyRed = red;
        m_keyGreen = green;
        m_keyBlue = blue;
    }
}

// Takes what follows the last dot, without the dot, and an empty string when there is none:
// "a.b.JPG" gives "JPG". The case is kept, so callers compare without regard to it.
std::string TextureFileLoader::extensionOf(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Sizes of 1 or less, including 0 and negatives, give 1, and sizes above the limit give the limit
// itself.
int TextureFileLoader::powerOfTwo(int n, int maxSize)
{
    if (n > maxSize)
        return maxSize;
    if (n <= 1)
        return 1;
    // 2^floor(log2 n + 0.5) in integers: the power p just below n, doubled when n >= p * sqrt(2).
    int64_t p = 1;
    // Leaves p as the largest power not above n; 64 bits keep the doubling and the squares below
    // from overflowing.
    while (p * 2 <= n)
        p *= 2;
    // Compares squares to avoid a square root: for 90, 8100 is below 2 x 64 x 64 = 8192 and the
    // result is 64; for 91, 8281 passes it and the result is 128.
    if (int64_t(n) * n >= 2 * p * p)
        p *= 2;
    return int(p);
}

// The sides are rounded independently, so the picture's proportions may change: 100 x 90 becomes
// 128 x 64.
void TextureFileLoader::textureSize(int width, int height, int& outWidth, int& outHeight) const
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Stands in when GL gives no limit.
    if (maxSize <= 0)
        maxSize = 1024;
    outWidth = powerOfTwo(width, maxSize);
    outHeight = powerOfTwo(height, maxSize);
    // Only the width decides, but both sides are halved: 128 x 32 becomes 64 x 16, while 64 x 256
    // stays. The lower bound keeps a height of 1 from becoming 0.
    if (m_fullSize == 0 && outWidth > 64) {
        outWidth = std::max(1, outWidth / 2);
        outHeight = std::max(1, outHeight / 2);
    }
}

int TextureFileLoader::loadFile(const std::string& name, LoadedTexture& out)
{
    // Relative names are opened from the current folder; absolute ones and web addresses as
    // they stand.
    const std::string extension = extensionOf(name);
    // Only the extension tga leads to the TGA decoder; a TGA file under another name goes to the
    // picture decoders.
    if (equalsNoCase(extension, "tga")) {
        out.type = picture_type::kTga;
        return loadTga(name, out);
    }
    out.type = typeOfExtension(extension);
    return loadPictureFile(name, out);
}

// Runs load on a path that can be opened locally, downloading a web address to the temporary
// folder first. load must read all it needs before it returns, and its answer is passed on; a
// missing folder or a failed download gives 0 without calling it.
template <typename Load>
int TextureFileLoader::withLocalFile(const std::string& pathOrAddress, Load load)
{
    if (!platform::isWebAddress(pathOrAddress))
        return load(pathOrAddress);
    std::string folder;
    if (!getTempFolder(folder))
        return 0;
    platform::DownloadedFile file;
    if (platform::downloadToFile(pathOrAddress, folder, file, m_downloadLimits) != platform::DownloadResult::Ok)
        return 0;
    return load(file.path()); // the file goes when `file` does
}

int TextureFileLoader::loadTga(const std::string& path, LoadedTexture& out)
{
    return withLocalFile(path, [&](const std::string& local) {
        std::vector<uint8_t> bytes;
        if (!readPictureFile(local, bytes))
            return 0;
        return loadTgaBytes(bytes.data(), bytes.size(), out);
    });
}

int TextureFileLoader::loadPictureFile(const std::string& path, LoadedTexture& out)
{
    return withLocalFile(path, [&](const std::string& local) {
        std::vector<uint8_t> bytes;
        if (!readPictureFile(local, bytes))
            return 0;
        return loadPictureBytes(bytes.data(), bytes.size(), out, m_colourKeyMode == 1);
    });
}

// The caller's type is trusted over the bytes: kTga picks the TGA decoder, and any other value is
// just recorded while the content decides.
int TextureFileLoader::loadFromMemory(const uint8_t* bytes, size_t length, LoadedTexture& out, int32_t type)
{
    out.type = type;
    if (type == picture_type::kTga)
        return loadTgaBytes(bytes, length, out);
    return loadPictureBytes(bytes, length, out, m_colourKeyMode == 1);
}

// Reads out.type, so the caller must set it first. A JPEG resource skips the colour key, unlike a
// JPEG from a file or from memory.
int TextureFileLoader::loadPictureResource(uint16_t id, const std::string& typeName, LoadedTexture& out)
{
    const ProgramResource* resource = findProgramResource(id, typeName);
    if (!resource)
        return 0;
    return loadPictureBytes(resource->data, resource->size, out,
        m_colourKeyMode == 1 && out.type != picture_type::kJpeg);
}

int TextureFileLoader::loadTgaResource(uint16_t id, const std::string& typeName, LoadedTexture& out)
{
    const ProgramResource* resource = findProgramResource(id, typeName);
    if (!resource)
        return 0;
    return loadFromMemory(resource->data, resource->size, out, picture_type::kTga);
}

// Loads JPEG, GIF and TGA resources; other types answer 0.
int TextureFileLoader::loadFromResource(uint16_t id, const std::string& typeName, LoadedTexture& out, int32_t type)
{
    switch (type) {
    case picture_type::kJpeg:
    case picture_type::kGif:
        out.type = type;
        return loadPictureResource(id, typeName, out);
    case picture_type::kTga:
        out.type = type;
        return loadTgaResource(id, typeName, out);
    case picture_type::kBmp:
        out.type = type;
        return 0;
    default:
        return 0;
    }
}

int TextureFileLoader::loadTgaBytes(const uint8_t* bytes, size_t length, LoadedTexture& out)
{
    TgaImage image;
    if (!decodeTga(bytes, length, image))
        return 0;
    // A 24-bit image has 3 bytes a pixel and everything else is handled as 4. Alpha in the file is
    // kept, and the colour key does not apply to TGA.
    const GLenum format = image.bitsPerPixel == 24 ? GL_RGB : GL_RGBA;
    int width = 0, height = 0;
    textureSize(image.width, image.height, width, height);
    std::vector<uint8_t> scaled;
    if (width != image.width || height != image.height) {
        if (!scalePixels(format, image.width, image.height, image.pixels.data(), width, height, scaled))
            return 0;
        image.pixels.swap(scaled);
    }
    // Size and format are written only after decoding and scaling have succeeded, so a failed load
    // leaves them and the texture name as they were.
    out.width = width;
    out.height = height;
    out.bitsPerPixel = image.bitsPerPixel;
    out.format = int32_t(format);
    return finish(out, image.pixels.data());
}

int TextureFileLoader::loadPictureBytes(const uint8_t* bytes, size_t length, LoadedTexture& out, bool colourKey)
{
    int pictureWidth = 0, pictureHeight = 0;
    std::vector<uint8_t> rgba;
    if (!decodeToRgba(bytes, length, rgba, pictureWidth, pictureHeight))
        return 0;

    int width = 0, height = 0;
    textureSize(pictureWidth, pictureHeight, width, height);
    if (width != pictureWidth || height != pictureHeight) {
        std::vector<uint8_t> scaled;
        if (!scalePixels(GL_RGBA, pictureWidth, pictureHeight, rgba.data(), width, height, scaled))
            return 0;
        rgba.swap(scaled);
    }
    // Runs after scaling and needs an exact match, so pixels that scaling mixed with their
    // neighbours no longer count as the key and stay opaque. Pixels that were fully transparent
    // have become black by now, so a key of 0, 0, 0 clears them again if no scaling blended them.
    if (colourKey) {
        for (size_t i = 0; i < rgba.size(); i += 4) {
            const bool key = rgba[i] == m_keyRed && rgba[i + 1] == m_keyGreen && rgba[i + 2] == m_keyBlue;
            rgba[i + 3] = key ? 0 : 255;
        }
    }
    out.width = width;
    out.height = height;
    out.bitsPerPixel = 32;
    out.format = GL_RGBA;
    return finish(out, rgba.data());
}

// Always makes a new name and overwrites the one in out, so a caller that reuses out must call
// deleteTexture() first or the old texture stays in GL.
int TextureFileLoader::finish(LoadedTexture& out, const uint8_t* pixels)
{
    glGenTextures(1, &out.name);
    upload(out, pixels);
    return 1;
}

void TextureFileLoader::upload(const LoadedTexture& out, const uint8_t* pixels) const
{
    glstate::Texture2D keepBinding;
    // Rows are tightly packed in every mode: a 3-byte-a-pixel row of 1 or 2 pixels is no multiple
    // of 4 bytes, and GL's default alignment would read past the end of the buffer.
    glstate::UnpackTight tight;
    glBindTexture(GL_TEXTURE_2D, out.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    // The format must agree with the bytes behind pixels: reading 3-byte pixels as RGBA would run
    // past the end of the buffer.
    const GLenum format = out.format == GL_RGBA ? GL_RGBA : GL_RGB;
    const GLint components = format == GL_RGBA ? 4 : 3;
    switch (m_filterMode) {
    case 1:
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The minifying filter has to suit the levels uploaded: with a mipmap filter but only
        // level 0, GL treats the texture as incomplete and does not apply it.
        if (m_mipmaps) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
            gluBuild2DMipmaps(GL_TEXTURE_2D, components, out.width, out.height, format, GL_UNSIGNED_BYTE, pixels);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexImage2D(GL_TEXTURE_2D, 0, components, out.width, out.height, 0, format, GL_UNSIGNED_BYTE, pixels);
        }
        break;
    // Builds mipmaps whatever m_mipmaps says, since this filter blends between two levels.
    case 2:
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        gluBuild2DMipmaps(GL_TEXTURE_2D, components, out.width, out.height, format, GL_UNSIGNED_BYTE, pixels);
        break;
    // Any other mode shows plain pixels. The filter must still be set, as GL's default for
    // minifying expects mipmaps.
    default:
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, components, out.width, out.height, 0, format, GL_UNSIGNED_BYTE, pixels);
        break;
    }
}

void TextureFileLoader::deleteTexture(LoadedTexture& texture)
{
    if (texture.name != 0)
        glDeleteTextures(1, &texture.name);
    // Clearing the name makes a second call do nothing, and keeps it from deleting a later texture
    // that was given the same name. Size, format and type stay.
    texture.name = 0;
}

} // namespace kelvra
