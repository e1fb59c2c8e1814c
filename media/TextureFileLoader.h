#pragma once
// A self-contained loader that turns one picture into one OpenGL texture, outside the texture
// cache: TGA through our own reader, BMP, JPEG, GIF, ICO and PNG through the picture decoders,
// WMF and EMF through the metafile decoders (all sniffed from the bytes), from a file, a web address, a block of memory or a resource of the
// program. The picture is brought to power-of-two sizes, given an optional colour key and
// uploaded with the filter mode of the settings.
//
// Implemented: [x] TGA types 2 and 10, 24 and 32 bits (rows in file order, as stored)
//              [x] pictures as 32-bit RGBA, bottom row first; colours of transparent pixels shown
//                  over black, then the colour key (alpha 0 on the key colour, else 255)
//              [x] http/https addresses: fetched (size cap, time-out, certificate checks) into a
//                  private temporary file that is removed after decoding
//              [x] memory blocks decoded where they lie (no temporary file)
//              [x] EMF and WMF pictures drawn at their size at 96 pixels an inch over white
//                  (MetafileDecoder.h says what of them is drawn)
//
// Every operation answers 1 or 0; a failure frees what it made and reports nothing. The texture
// binding and the pixel-store state of the caller are left as they were. UI thread only, with
// the GL context current.

#include "platform/HttpDownload.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvra {

// The picture type codes of LoadedTexture::type.
namespace picture_type {
constexpr int32_t kOther = 0;
constexpr int32_t kBmp = 1;
constexpr int32_t kJpeg = 2;
constexpr int32_t kTga = 4;
constexpr int32_t kGif = 5;
constexpr int32_t kIco = 6;
constexpr int32_t kEmf = 7;
constexpr int32_t kWmf = 8;
} // namespace picture_type

struct LoadedTexture {
    GLuint name { 0 };
    int32_t type { picture_type::kOther };
    int32_t width { 0 };  // the uploaded size
    int32_t height { 0 };
    int32_t format { 0 }; // GL_RGB or GL_RGBA
    int32_t bitsPerPixel { 0 };
};

class TextureFileLoader {
public:
    TextureFileLoader() = default;
    virtual ~TextureFileLoader() = default;

    // The colour is stored only when mode is 1 (1: pixels of the key colour become transparent).
    void setColourKey(uint8_t mode, uint8_t red, uint8_t green, uint8_t blue);
    // 0: pictures whose power-of-two width passes 64 are loaded at half size.
    void setFullSize(uint8_t flag) { m_fullSize = flag; }
    // Used by filter mode 1.
    void setMipmaps(uint8_t flag) { m_mipmaps = flag; }
    // 0 nearest without mipmaps, 1 linear with optional mipmaps, 2 trilinear with mipmaps.
    void setFilterMode(int32_t mode) { m_filterMode = mode; }
    // Limits of fetches from web addresses.
    void setDownloadLimits(const platform::DownloadLimits& limits) { m_downloadLimits = limits; }

    // A file (absolute, or relative to the current folder) or a web address; the extension picks
    // TGA or the picture decoders and sets out.type.
    int loadFile(const std::string& name, LoadedTexture& out);
    int loadFromMemory(const uint8_t* bytes, size_t length, LoadedTexture& out, int32_t type);
    // Types 2 (JPEG) and 5 (GIF) through the picture decoders, 4 through TGA; 1 (BMP) and every
    // other type answer 0.
    int loadFromResource(uint16_t id, const std::string& typeName, LoadedTexture& out, int32_t type);
    void deleteTexture(LoadedTexture& texture);

    int loadTga(const std::string& path, LoadedTexture& out);
    int loadPictureFile(const std::string& path, LoadedTexture& out);
    int loadPictureResource(uint16_t id, const std::string& typeName, LoadedTexture& out);
    int loadTgaResource(uint16_t id, const std::string& typeName, LoadedTexture& out);
    // Uploads pixels of out's size and format into out's texture name, by the filter mode.
    void upload(const LoadedTexture& out, const uint8_t* pixels) const;

    // The text after the last '.', or "" when there is none.
    static std::string extensionOf(const std::string& name);
    // The power-of-two size of one side: 2^floor(log2 n + 0.5), or maxSize when n passes it.
    static int powerOfTwo(int n, int maxSize);
    // Both sides by powerOfTwo with GL_MAX_TEXTURE_SIZE, halved when full size is 0 and the
    // width passes 64.
    void textureSize(int width, int height, int& outWidth, int& outHeight) const;

private:
    int loadTgaBytes(const uint8_t* bytes, size_t length, LoadedTexture& out);
    int loadPictureBytes(const uint8_t* bytes, size_t length, LoadedTexture& out, bool colourKey);
    template <typename Load>
    int withLocalFile(const std::string& pathOrAddress, Load load);
    // Gives out a new texture name and uploads; 1.
    int finish(LoadedTexture& out, const uint8_t* pixels);

    uint8_t m_colourKeyMode { 1 };
    uint8_t m_fullSize { 1 };
    uint8_t m_mipmaps { 0 };
    int32_t m_filterMode { 0 };
    uint8_t m_keyRed { 0 };
    uint8_t m_keyGreen { 0 };
    uint8_t m_keyBlue { 0 };
    platform::DownloadLimits m_downloadLimits;
};

} // namespace kelvra
