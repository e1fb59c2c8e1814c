/*
 * Keeps GL textures in a name-keyed map of weak references and fills them from decoded picture
 * files. A lookup returns the live texture or makes an empty one whose deleter,
 * releaseCachedTexture, removes its map entry. Loading then decodes, binds, sets the sampling
 * parameters and uploads through buildMipmaps. The map is a function-local static, and
 * g_cacheAlive tells the deleter whether it still exists.
 */
#include "media/GLSmartTexture.h"

#include "media/ImageDecoder.h"

#include <GL/glext.h>
#include <GL/glu.h>

#include <map>

namespace kelvra {

namespace {

// Constant-initialised, so it stays readable after the cache itself has been destroyed at exit.
bool g_cacheAlive = false;
int64_t g_decodes = 0;

struct TextureCache {
    std::map<std::string, std::weak_ptr<GLSmartTexture>> entries;
    TextureCache() { g_cacheAlive = true; }
    ~TextureCache() { g_cacheAlive = false; }
};

TextureCache& textureCache()
{
    static TextureCache cache;
    return cache;
}

} // namespace

GLSmartTexture::GLSmartTexture()
{
    glGenTextures(1, &m_name);
}

GLSmartTexture::~GLSmartTexture()
{
    if (m_name)
        glDeleteTextures(1, &m_name);
}

// Runs when the last shared reference goes, by which time the weak ones have already expired. A
// texture held by another static object can outlive the map at exit, so the flag is tested before
// the map is touched; the texture is deleted either way.
void releaseCachedTexture(GLSmartTexture* texture)
{
    if (g_cacheAlive) {
        auto& entries = textureCache().entries;
        auto it = entries.find(texture->m_fileName);
        // Only an entry that no longer points at a live texture belongs to this one.
        if (it != entries.end() && it->second.expired())
            entries.erase(it);
    }
    delete texture;
}

std::shared_ptr<GLSmartTexture> GLSmartTexture::get(const std::string& fileName)
{
    auto& entries = textureCache().entries;
    auto it = entries.find(fileName);
    if (it != entries.end()) {
        if (auto live = it->second.lock())
            return live;
    }
    std::shared_ptr<GLSmartTexture> texture(new GLSmartTexture, releaseCachedTexture);
    texture->m_fileName = fileName;
    // Overwrites an expired entry of the same name; a plain insert would keep it, and the next
    // lookup would miss the new texture.
    entries.insert_or_assign(fileName, texture);
    return texture;
}

std::shared_ptr<GLSmartTexture> GLSmartTexture::makeUncached()
{
    return std::make_shared<GLSmartTexture>();
}

bool GLSmartTexture::cached(const std::string& fileName)
{
    return textureCache().entries.count(fileName) != 0;
}

int64_t GLSmartTexture::decodeCount() { return g_decodes; }
void GLSmartTexture::countDecode() { ++g_decodes; }

void GLSmartTexture::bind() const
{
    glBindTexture(GL_TEXTURE_2D, m_name);
}

bool GLSmartTexture::bindIfLoaded(const std::shared_ptr<GLSmartTexture>& texture)
{
    if (!texture || !texture->m_loaded)
        return false;
    texture->bind();
    return true;
}

void GLSmartTexture::load() { loadWith(false); }
void GLSmartTexture::loadAlpha() { loadWith(true); }

void GLSmartTexture::loadWith(bool alpha)
{
    if (m_loaded)
        return;
    countDecode();
    int w = 0, h = 0;
    PixelBuffer pixels = alpha ? decodeImageARGB(m_fileName, w, h) : decodeImageRGB(m_fileName, w, h);
    if (!pixels)
        return;
    m_width = w;
    m_height = h;
    // The parameters and the upload below act on the bound texture, so this comes first; it stays
    // bound on return.
    bind();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    m_loaded = true;
    buildMipmaps(pixels.get(), w, h, alpha);
}

void buildMipmaps(const uint8_t* pixels, int width, int height, bool alpha)
{
    // The decoders pad 24-bit rows to 4 bytes and pack 32-bit rows: the unpack state must say so,
    // whatever another module left in it.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // Five 24-bit pixels take 15 bytes and are padded to 16, while 32-bit rows are multiples of 4
    // anyway, so one alignment serves both.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    gluBuild2DMipmaps(GL_TEXTURE_2D, alpha ? 4 : 3, width, height, alpha ? GL_BGRA : GL_BGR, GL_UNSIGNED_BYTE,
        pixels);
    glPopClientAttrib();
}

} // namespace kelvra
