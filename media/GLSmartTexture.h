#pragma once
// One OpenGL texture fed by one picture file, shared by file name.
//
// GLSmartTexture::get hands out shared references from a process-wide cache of weak references:
// the same file name (compared byte by byte) always gives the same texture while anyone holds it,
// and the cache never keeps one alive by itself. When the last holder lets go, the entry is erased
// and the GL texture name deleted.
//
// Decoding is lazy: get only creates the object and its GL name; load / loadAlpha decode and upload
// the pixels with mipmaps on their first successful call and are cheap afterwards, so draws may
// call them every frame. A file that cannot be decoded leaves the texture unloaded and is tried
// again on the next call. Whoever decodes a shared texture first decides its depth and parameters.
//
// UI thread only, with the GL context current for construction, destruction, load and bind.

#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <string>

namespace kelvra {

class GLSmartTexture {
public:
    GLSmartTexture();
    ~GLSmartTexture();
    GLSmartTexture(const GLSmartTexture&) = delete;
    GLSmartTexture& operator=(const GLSmartTexture&) = delete;

    static std::shared_ptr<GLSmartTexture> get(const std::string& fileName);
    // Textures made outside the cache (memory blocks, pixel buffers).
    static std::shared_ptr<GLSmartTexture> makeUncached();

    void bind() const;
    static bool bindIfLoaded(const std::shared_ptr<GLSmartTexture>& texture);
    // Decodes as 24-bit without alpha / as 32-bit with alpha, clamped, trilinear.
    void load();
    void loadAlpha();

    GLuint name() const { return m_name; }
    bool loaded() const { return m_loaded; }
    void setLoaded() { m_loaded = true; }
    const std::string& fileName() const { return m_fileName; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    void setSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }

    // Whether the cache holds an entry for the name (tests and diagnostics).
    static bool cached(const std::string& fileName);
    // Pictures decoded for textures since the start, cached or not (tests).
    static int64_t decodeCount();
    static void countDecode();

private:
    friend void releaseCachedTexture(GLSmartTexture* texture);
    void loadWith(bool alpha);

    GLuint m_name { 0 };
    bool m_loaded { false };
    std::string m_fileName;
    int m_width { 0 };
    int m_height { 0 };
};

// Deleter of cached textures: erases the cache entry (while the cache exists), then destroys.
void releaseCachedTexture(GLSmartTexture* texture);

// Uploads a full mipmap chain into the bound texture from a decoder buffer: bottom row first,
// B,G,R(,A), 24-bit rows padded to 4 bytes.
void buildMipmaps(const uint8_t* pixels, int width, int height, bool alpha);

} // namespace kelvra
