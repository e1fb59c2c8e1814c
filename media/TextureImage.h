#pragma once
// Ordered sets of shared textures and their drawing, for the pictures of widgets, menus, tool bars
// and the scenes.
//
// TextureImage holds the textures and fills them from files (through the shared cache, see
// GLSmartTexture.h), from a memory block or from a pixel buffer (both outside the cache). An entry
// whose picture cannot be decoded stays in the set, unloaded: the loaders count only loaded
// images, isLoaded answers 0 for it, size answers its 0 x 0 size.
// TextureImageView adds its own filter and wrap, an alpha and 2D drawing into a rectangle with a
// colour; PictureImage shows image 0 as a widget picture, tinted or faded, and can be hidden.
//
// Texture parameters are applied only when a picture is decoded: a set that finds its file already
// loaded by another draws it with the parameters of whoever decoded it first.
// GL state: the draw operations enable GL_TEXTURE_2D for their quad and put it, blending, the depth
// test and the front face back as they found them; they leave their colour current.
// UI thread only, with the GL context current.

#include "media/GLSmartTexture.h"

#include "core/Rect.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>


namespace kelvra {

class TextureImage {
public:
    TextureImage() = default;
    virtual ~TextureImage() = default;
    TextureImage(const TextureImage&) = delete;
    TextureImage& operator=(const TextureImage&) = delete;

    void clear() { m_images.clear(); }
    // ".png" and ".gif" (any letter case) are decoded with alpha, everything else without.
    int loadFiles(const std::vector<std::string>& names);
    // 1 when image 0 was decoded (32-bit with alpha), else 0; the texture is not cached.
    int loadFromMemory(const uint8_t* data, size_t length);
    // A 24-bit decoder-shaped buffer (or null for an empty texture of that size); 1 when uploaded.
    int create(const uint8_t* pixels, int width, int height);

    int count() const { return int(m_images.size()); }
    bool size(int index, int& width, int& height) const;
    bool getSize(int index, int& width, int& height) const { return size(index, width, height); }
    bool firstImageSize(int& width, int& height) const { return size(0, width, height); }
    bool isLoaded(int index) const;
    const std::shared_ptr<GLSmartTexture>& texture(int index) const;

    void setQuadSize(double size, double width, double height)
    {
        m_quadSize = size;
        m_quadWidth = width;
        m_quadHeight = height;
    }
    // A textured quad in the 3D scene, normal (0, 0, 1), at z = quad size / 2; sets no colour.
    void drawQuad3D(int index) const;

    // Runs after every decode attempt of loadFiles (the frame shows a loading-progress screen).
    static void setProgressHook(std::function<void()> hook);

protected:
    // Parameters of the bound texture when its picture is uploaded.
    virtual void applyTextureParams();

    std::vector<std::shared_ptr<GLSmartTexture>> m_images;
    double m_quadSize { 0 };
    double m_quadWidth { 0 };
    double m_quadHeight { 0 };

private:
    bool upload(GLSmartTexture& texture, const uint8_t* pixels, bool alpha);
};

class TextureImageView : public TextureImage {
public:
    void setFilter(float filter) { m_filter = filter; }
    void setWrap(float wrap) { m_wrap = wrap; }
    // 0 opaque; 1..255 drawn blended with that alpha.
    void setAlpha(int alpha) { m_alpha = alpha; }
    // Non-zero: drawing keeps the current GL colour and never blends.
    void setColourLock(int lock) { m_colourLock = lock; }
    int alpha() const { return m_alpha; }
    float filter() const { return m_filter; }

    // Coordinates in main-window pixels (callers convert a window's own coordinates); colours 0..1.
    virtual void drawAt(double x, double y, int index, double red, double green, double blue);
    virtual void draw(double left, double top, double right, double bottom, int index,
        double red, double green, double blue);
    virtual void drawRect(const Rect& rect, int index, double red, double green, double blue);

protected:
    void applyTextureParams() override;

private:
    int m_colourLock { 0 };
    int m_alpha { 0 };
    float m_filter { float(GL_NEAREST) };
    float m_wrap { float(GL_REPEAT) };
};

class PictureImage : public TextureImage {
public:
    void setFilter(float filter) { m_filter = filter; }
    void hide(int i1, int i2, double d1, double d2, double d3);
    void show() { m_hidden = 0; }
    bool hidden() const { return m_hidden != 0; }

    // 0 or 1.
    virtual int load(const std::string& fileName);
    // right or bottom -1: the natural width or height of image 0 from left or top.
    virtual void draw(double left, double top, double right, double bottom, double red,
        double green, double blue, double alpha);
    // Turned by 180 degrees at alpha 50/255.
    virtual void drawFaded(double left, double top, double right, double bottom);

protected:
    void applyTextureParams() override;

private:
    bool corners(double& left, double& top, double& right, double& bottom) const;

    int m_hidden { 0 };
    int m_hideInts[2] { 0, 0 };
    double m_hideValues[3] { 0, 0, 0 };
    float m_filter { float(GL_NEAREST) };
};

} // namespace kelvra
