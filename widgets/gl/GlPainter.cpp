/*
 * Draws the toolkit's shapes, text and pictures through GLDraw, Font2D and texture views. The
 * first begin2D saves the scene's GL state in m_pass, later ones only move the drawing to another
 * depth, and restoreSceneProjection ends the pass. Pictures live outside passes, in a list indexed
 * by handle with a map from name to handle beside it, and both must change together.
 */
#include "widgets/gl/GlPainter.h"

#include "media/Font2D.h"
#include "media/GLDraw.h"
#include "media/GlState.h"
#include "media/TextureImage.h"
#include "widgets/ToolkitPlatform.h"

#include <GL/gl.h>

#include <algorithm>

namespace kelvra {

namespace {

// The attribute groups a pass changes: enables (depth test, lighting, texturing, culling, fog,
// blending), the depth function and mask, the viewport, and the current colour.
constexpr GLbitfield PassAttributes = GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_VIEWPORT_BIT | GL_CURRENT_BIT
    | GL_LIGHTING_BIT | GL_COLOR_BUFFER_BIT;

// Clamps each channel to 0..255 and takes an alpha of -1 as opaque, so (300, -5, 128, -1) becomes
// (255, 0, 128, 255). Without the test for -1 the clamp would turn it into 0, fully transparent.
void setColor(Rgba c)
{
    const auto clamp = [](int v) { return GLubyte(std::clamp(v, 0, 255)); };
    glColor4ub(clamp(c.r), clamp(c.g), clamp(c.b), c.a == -1 ? 255 : clamp(c.a));
}

} // namespace

// Lives exactly as long as a pass. Members are destroyed in reverse order, so the matrices go back
// before the attributes.
struct GlPainter::PassState {
    glstate::Attributes attributes { PassAttributes };
    glstate::Matrices matrices;
};

// Switches for good to a size given by the caller, since nothing here clears m_fixedSize again.
// The floor of 1 matters because glOrtho rejects a projection of zero width or height.
void GlPainter::setViewportSize(int width, int height)
{
    m_width = std::max(1, width);
    m_height = std::max(1, height);
    m_fixedSize = true;
}

void GlPainter::begin2D(double depth)
{
    // Only the first call of a pass saves state; saving again at a later depth step would record
    // the pass's own settings as the scene's.
    if (!m_pass) {
        if (!m_fixedSize) {
            const Rect client = toolkitPlatform().clientRect();
            m_width = std::max(1, int(client.right - client.left));
            m_height = std::max(1, int(client.bottom - client.top));
        }
        // Must come before the GL calls below, so that what is saved is still the scene's state.
        m_pass = std::make_unique<PassState>();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glDisable(GL_FOG);
        glDisable(GL_LIGHTING);
    }
    // The hook replaces only the viewport and matrices. Saving the scene and setting the depth,
    // texture and lighting switches has already happened above.
    if (m_twoDMode) {
        m_twoDMode(depth);
        return;
    }
    glViewport(0, 0, m_width, m_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is the height and top is 0, which makes y grow downwards as in window coordinates.
    glOrtho(0, m_width, m_height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // With near -1 and far 1, and the default depth range, a depth of 0 lands at 0.5 in the depth
    // buffer and 0.5 lands at 0.25, which passes GL_LESS. Depths outside -1..1 are clipped away.
    glTranslatef(0.375f, 0.375f, float(depth));
}

void GlPainter::setLighting(bool on)
{
    // Outside a pass the scene's lighting is not ours to change: every pass starts unlit and
    // hands the scene back its own lighting at the end.
    if (m_pass)
        on ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
}

// The pass is closed before the hook runs, so the hook works on the scene's matrices and inPass()
// is already false. Without an open pass the reset does nothing, but the hook still runs.
void GlPainter::restoreSceneProjection()
{
    m_pass.reset();
    if (m_sceneProjection)
        m_sceneProjection();
}

void GlPainter::fillRect(const Rect& r, Rgba c) { GLDraw::fillRect(r, c.r, c.g, c.b, c.a); }

void GlPainter::fillRectF(const Rect& r, double red, double green, double blue, double alpha)
{
    GLDraw::fillRectF(r, red, green, blue, alpha);
}

void GlPainter::frame(const Rect& r, Rgba c) { GLDraw::frame(r, c.r, c.g, c.b, c.a); }

// The alpha of both colours is ignored.
void GlPainter::frame3D(const Rect& r, Rgba light, Rgba dark)
{
    GLDraw::frame3D(r, light.r, light.g, light.b, dark.r, dark.g, dark.b);
}

void GlPainter::gradientRect(const Rect& r, Rgba top, Rgba bottom)
{
    GLDraw::gradientRect(r, top.r, top.g, top.b, bottom.r, bottom.g, bottom.b);
}

void GlPainter::roundRect(const Rect& r, double radius, bool filled, Rgba c)
{
    GLDraw::roundRect(r, radius, filled, c.r, c.g, c.b, c.a);
}

void GlPainter::circle(double cx, double cy, double radius, Rgba c, bool filled)
{
    GLDraw::circle(cx, cy, radius, filled, c.r, c.g, c.b, c.a);
}

void GlPainter::point(double x, double y, Rgba c) { GLDraw::point(x, y, c.r, c.g, c.b, c.a); }

void GlPainter::line(double x1, double y1, double x2, double y2, Rgba c) { GLDraw::line(x1, y1, x2, y2, c.r, c.g, c.b, c.a); }

void GlPainter::lineF(double x1, double y1, double x2, double y2, double red, double green, double blue, double alpha)
{
    GLDraw::lineF(x1, y1, x2, y2, red, green, blue, alpha);
}

// The colour is set first because printText takes none and draws with the current one. Both
// branches read the depth mask and put it back afterwards, so text can be mixed with fills in any
// order.
void GlPainter::text(double x, double y, std::string_view utf8, Rgba c, TextDepth depth)
{
    setColor(c);
    if (depth == TextDepth::Printed) {
        // The font's alpha test keeps the glyph boxes' empty pixels out of the depth buffer.
        glstate::Capability depthTest(GL_DEPTH_TEST, true);
        GLboolean mask = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        glDepthMask(GL_TRUE);
        Font2D::printText(x, y, utf8);
        glDepthMask(mask);
    } else {
        glstate::Capability depthTest(GL_DEPTH_TEST, false);
        GLboolean mask = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        glDepthMask(GL_FALSE);
        Font2D::printText(x, y, utf8);
        glDepthMask(mask);
    }
}

GlPainter::GlPainter() = default;
GlPainter::~GlPainter() = default;

// Handles count from 1, so handle 3 is slot 2 and 0 can mean failure. The result is also null for
// a slot whose picture was dropped, so callers need just one check.
TextureImageView* GlPainter::pictureOf(PictureHandle handle) const
{
    if (handle <= 0 || size_t(handle) > m_pictures.size())
        return nullptr;
    return m_pictures[size_t(handle) - 1].get();
}

// A known name returns its handle without touching the file again. Names are shared with
// loadPictureData, so whichever loads a name first decides its filtering.
PictureHandle GlPainter::loadPicture(const std::string& fileName)
{
    auto it = m_pictureNames.find(fileName);
    if (it != m_pictureNames.end())
        return it->second;
    auto view = std::make_unique<TextureImageView>();
    view->setFilter(float(GL_NEAREST));
    if (view->loadFiles({ fileName }) != 1)
        return 0;
    m_pictures.push_back(std::move(view));
    // Taken after the push, so the first picture gets 1. This numbering holds only while slots are
    // never erased from the list.
    const PictureHandle handle = PictureHandle(m_pictures.size());
    m_pictureNames.emplace(fileName, handle);
    return handle;
}

// For a name already loaded the data is not looked at; new bytes under the same name take effect
// only after dropPicture. Failures are not recorded, so a later call tries again.
PictureHandle GlPainter::loadPictureData(const std::string& name, const uint8_t* data, size_t size)
{
    auto it = m_pictureNames.find(name);
    if (it != m_pictureNames.end())
        return it->second;
    auto view = std::make_unique<TextureImageView>();
    view->setFilter(float(GL_LINEAR_MIPMAP_LINEAR));
    view->setWrap(float(GL_CLAMP_TO_EDGE));
    if (!data || size == 0 || view->loadFromMemory(data, size) != 1)
        return 0;
    m_pictures.push_back(std::move(view));
    const PictureHandle handle = PictureHandle(m_pictures.size());
    m_pictureNames.emplace(name, handle);
    return handle;
}

// An unknown name is ignored. Loading a dropped name again gives a new handle: with three
// pictures, dropping handle 2 and reloading it yields 4.
void GlPainter::dropPicture(const std::string& fileName)
{
    auto it = m_pictureNames.find(fileName);
    if (it == m_pictureNames.end())
        return;
    // The handle stays taken (handles are never reused), its texture goes.
    m_pictures[size_t(it->second) - 1].reset();
    m_pictureNames.erase(it);
}

void GlPainter::releasePictures()
{
    // Slots are emptied but kept, so old handles find null and later loads continue the numbering.
    for (auto& picture : m_pictures)
        picture.reset();
    m_pictureNames.clear();
}

bool GlPainter::pictureSize(PictureHandle handle, int& width, int& height)
{
    width = height = 0;
    const TextureImageView* view = pictureOf(handle);
    return view && view->firstImageSize(width, height);
}

void GlPainter::picture(const Rect& r, PictureHandle handle, double red, double green, double blue, int alpha)
{
    TextureImageView* view = pictureOf(handle);
    if (!view)
        return;
    // Set on every draw because the view is shared by all holders of the handle and would
    // otherwise keep the alpha of the previous one.
    view->setAlpha(alpha);
    view->draw(r.left, r.top, r.right, r.bottom, 0, red, green, blue);
}

} // namespace kelvra
