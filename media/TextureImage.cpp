/*
 * Fills an ordered set of textures from files, a memory block or raw pixels, and draws entries of
 * it as textured quads. A loader first clears the set and puts a texture object in its slot before
 * any pixels are uploaded, so a failed picture still keeps its index. Decoded pixels go through
 * setSize and then upload, which binds the texture and calls the virtual applyTextureParams, where
 * a derived class brings in its own filter. Drawing looks entries up through texture, and in the
 * 2D methods a local DrawState holds the GL state while the quad is drawn.
 */
#include "media/TextureImage.h"

#include "media/GLDraw.h"
#include "media/GlState.h"
#include "media/ImageDecoder.h"

#include "core/PathNames.h"

#include <GL/glu.h>

namespace kelvra {

namespace {

// One hook serves all sets. Being a function-local static, it is constructed on first use, so it
// can be set from another file's static initialisation whatever the order.
std::function<void()>& progressHook()
{
    static std::function<void()> hook;
    return hook;
}

bool decodesWithAlpha(const std::string& name)
{
    std::string ext;
    getFileExtension(name, ext);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return ext == ".png" || ext == ".gif";
}

// Mipmap modes are valid only for minification; GL refuses them as a magnification filter, so
// anything but the two plain modes becomes GL_LINEAR.
float magnificationFor(float filter)
{
    return filter == float(GL_NEAREST) || filter == float(GL_LINEAR) ? filter : float(GL_LINEAR);
}

// What every 2D draw of a texture image sets for its length: clockwise front faces and
// texturing; a translucent draw also blends and leaves the depth buffer alone.
struct DrawState {
    // An opaque draw reads the current depth-test setting and passes it back in, so the test stays
    // as the caller had it; a translucent draw switches it off.
    explicit DrawState(bool translucent)
        : blend(translucent)
        , depth(GL_DEPTH_TEST, !translucent && glIsEnabled(GL_DEPTH_TEST))
    {
    }
    glstate::FrontFace face { GL_CW };
    glstate::Capability texturing { GL_TEXTURE_2D, true };
    glstate::Blend blend;
    glstate::Capability depth;
};

// texture() returns a reference, so its "no such entry" answer needs an object that outlives the
// call.
const std::shared_ptr<GLSmartTexture> kNone;

} // namespace

void TextureImage::setProgressHook(std::function<void()> hook)
{
    progressHook() = std::move(hook);
}

// The texture must be bound first, since the parameters act on the bound texture. Its size must
// already be set, because the width and height of pixels are taken from the texture.
bool TextureImage::upload(GLSmartTexture& texture, const uint8_t* pixels, bool alpha)
{
    texture.bind();
    applyTextureParams();
    texture.setLoaded();
    buildMipmaps(pixels, texture.width(), texture.height(), alpha);
    return true;
}

int TextureImage::loadFiles(const std::vector<std::string>& names)
{
    clear();
    m_images.resize(names.size());
    int loaded = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        m_images[i] = GLSmartTexture::get(names[i]);
        GLSmartTexture& texture = *m_images[i];
        // An entry that is already loaded counts as a success without a decode, its parameters
        // stay untouched and the progress hook is not run for it.
        if (texture.loaded()) {
            ++loaded;
            continue;
        }
        const bool alpha = decodesWithAlpha(names[i]);
        int w = 0, h = 0;
        GLSmartTexture::countDecode();
        PixelBuffer pixels = alpha ? decodeImageARGB(names[i], w, h) : decodeImageRGB(names[i], w, h);
        if (pixels) {
            texture.setSize(w, h);
            upload(texture, pixels.get(), alpha);
            ++loaded;
        }
        // Reached after failed decodes too. The test is needed because calling an empty
        // std::function throws.
        if (progressHook())
            progressHook()();
    }
    return loaded;
}

int TextureImage::loadFromMemory(const uint8_t* data, size_t length)
{
    clear();
    m_images.push_back(GLSmartTexture::makeUncached());
    GLSmartTexture& texture = *m_images.back();
    int w = 0, h = 0;
    GLSmartTexture::countDecode();
    PixelBuffer pixels = decodeImageMemoryARGB(data, length, w, h);
    if (!pixels)
        return 0;
    texture.setSize(w, h);
    upload(texture, pixels.get(), true);
    return 1;
}

int TextureImage::create(const uint8_t* pixels, int width, int height)
{
    clear();
    m_images.push_back(GLSmartTexture::makeUncached());
    GLSmartTexture& texture = *m_images.back();
    // The size is stored before the check, so a call with null pixels answers 0 but leaves an
    // entry of the requested size in the set.
    texture.setSize(width, height);
    if (!pixels || width <= 0 || height <= 0)
        return 0;
    upload(texture, pixels, false);
    return 1;
}

const std::shared_ptr<GLSmartTexture>& TextureImage::texture(int index) const
{
    if (index < 0 || index >= count())
        return kNone;
    return m_images[size_t(index)];
}

// On a bad index width and height are left as they were, so callers here start them at 0.
bool TextureImage::size(int index, int& width, int& height) const
{
    const auto& t = texture(index);
    if (!t)
        return false;
    width = t->width();
    height = t->height();
    return true;
}

bool TextureImage::isLoaded(int index) const
{
    const auto& t = texture(index);
    return t && t->loaded();
}

void TextureImage::applyTextureParams()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void TextureImage::drawQuad3D(int index) const
{
    const auto& t = texture(index);
    if (t)
        t->bind();
    // The box grows by half the quad size on each side: size 2, width 4 and height 3 give x from 3
    // to -3, y from -1 to 4 and z = 1.
    const double s = m_quadSize / 2, w = m_quadWidth, h = m_quadHeight;
    glBegin(GL_QUADS);
    glNormal3d(0, 0, 1);
    glTexCoord2d(0, 0);
    glVertex3d(w / 2 + s, -s, s);
    glTexCoord2d(0, 1);
    glVertex3d(w / 2 + s, h + s, s);
    glTexCoord2d(1, 1);
    glVertex3d(-w / 2 - s, h + s, s);
    glTexCoord2d(1, 0);
    glVertex3d(-w / 2 - s, -s, s);
    glEnd();
}

// Runs at upload, so a filter or wrap set afterwards does not reach textures that are already
// loaded.
void TextureImageView::applyTextureParams()
{
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, m_wrap);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, m_wrap);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_filter);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnificationFor(m_filter));
}

void TextureImageView::draw(double left, double top, double right, double bottom, int index,
    double red, double green, double blue)
{
    // Alpha 0 means opaque here, not invisible; 128 blends at about 0.5. With the colour lock on,
    // neither colour call below is made.
    const bool translucent = m_colourLock == 0 && m_alpha != 0;
    DrawState state(translucent);
    if (translucent)
        glColor4d(red, green, blue, m_alpha / 255.0);
    else if (m_colourLock == 0)
        glColor3d(red, green, blue);
    const auto& t = texture(index);
    if (t)
        t->bind();
    else
        glBindTexture(GL_TEXTURE_2D, 0);
    // A hair past the picture's edges, so the last texel row and column are not cut off.
    GLDraw::texturedQuad(left, top, right, bottom, 0, 1, 1.01, -0.007);
}

void TextureImageView::drawAt(double x, double y, int index, double red, double green,
    double blue)
{
    // The size comes from image 0 whatever index is drawn, so every image of a set appears at the
    // first one's size.
    int w = 0, h = 0;
    firstImageSize(w, h);
    draw(x, y, x + w, y + h, index, red, green, blue);
}

void TextureImageView::drawRect(const Rect& rect, int index, double red, double green,
    double blue)
{
    draw(rect.left, rect.top, rect.right, rect.bottom, index, red, green, blue);
}

void PictureImage::applyTextureParams()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_filter);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnificationFor(m_filter));
}

int PictureImage::load(const std::string& fileName)
{
    return loadFiles({ fileName });
}

void PictureImage::hide(int i1, int i2, double d1, double d2, double d3)
{
    m_hidden = 1;
    m_hideInts[0] = i1;
    m_hideInts[1] = i2;
    m_hideValues[0] = d1;
    m_hideValues[1] = d2;
    m_hideValues[2] = d3;
}

bool PictureImage::corners(double& left, double& top, double& right, double& bottom) const
{
    // With left 10 and an image 32 wide, right -1 becomes 42. The caller's own copies are filled
    // in, and the result tells it whether to draw at all.
    if (right == -1 || bottom == -1) {
        int w = 0, h = 0;
        firstImageSize(w, h);
        if (right == -1)
            right = left + w;
        if (bottom == -1)
            bottom = top + h;
    }
    return m_hidden == 0;
}

void PictureImage::draw(double left, double top, double right, double bottom, double red,
    double green, double blue, double alpha)
{
    if (!corners(left, top, right, bottom))
        return;
    // Blending is on even at alpha 1, so transparent texels of the picture still let the
    // background through.
    DrawState state(true);
    glColor4d(red, green, blue, alpha);
    const auto& t = texture(0);
    glBindTexture(GL_TEXTURE_2D, t ? t->name() : 0);
    GLDraw::texturedQuad(left, top, right, bottom, 0, 1, 1, 0);
}

void PictureImage::drawFaded(double left, double top, double right, double bottom)
{
    if (!corners(left, top, right, bottom))
        return;
    DrawState state(true);
    const auto& t = texture(0);
    glBindTexture(GL_TEXTURE_2D, t ? t->name() : 0);
    glColor4ub(255, 255, 255, 50);
    // These are the texture coordinates of draw with 0 and 1 exchanged, which flips both axes and
    // so gives the half turn.
    GLDraw::texturedQuad(left, top, right, bottom, 1, 0, 0, 1);
}

} // namespace kelvra
