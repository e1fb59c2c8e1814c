// The intro's overlay, drawn after the widgets while the path runs: the fade colour over the
// whole letterboxed view, then the timed pictures.
//
// GL state: lighting, texturing, depth test and face culling are switched off for the overlay
// and on again after it (the record scene's drawing expects them on); blending is left off; the
// viewport and matrices are restored.
#include "scene/intro/IntroScene.h"

#include "media/GLSmartTexture.h"
#include "media/Overlay2D.h"
#include "scene/render/SceneProjection.h"

#include <GL/gl.h>

namespace kelvra {

namespace {

void fill(double w, double h)
{
    glBegin(GL_QUADS);
    glVertex2d(0, 0);
    glVertex2d(w, 0);
    glVertex2d(w, h);
    glVertex2d(0, h);
    glEnd();
}

void texturedQuad(const Rect& r)
{
    glBegin(GL_QUADS);
    glTexCoord2d(0, 1);
    glVertex2d(r.left, r.top);
    glTexCoord2d(1, 1);
    glVertex2d(r.right, r.top);
    glTexCoord2d(1, 0);
    glVertex2d(r.right, r.bottom);
    glTexCoord2d(0, 0);
    glVertex2d(r.left, r.bottom);
    glEnd();
}

} // namespace

void IntroScene::drawOverlay()
{
    int W = 1, H = 1;
    sceneViewportSize(W, H);
    const Letterbox box = letterbox(W, H);
    GLint saved[4] {};
    glGetIntegerv(GL_VIEWPORT, saved);
    glViewport(box.x, box.y, box.width, box.height);
    Overlay2D overlay;
    overlay.save();
    overlay.begin();
    const double w = overlay.viewportWidth(), v = overlay.viewportHeight();

    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // Depth test and culling go before the fade too: the fill would otherwise be hidden by the
    // scene's depth or, wound clockwise in the y-down projection, culled.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (m_fadeColour[3] > 0) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(m_fadeColour[0], m_fadeColour[1], m_fadeColour[2], m_fadeColour[3]);
        fill(w, v);
        glDisable(GL_BLEND);
    }
    const double t = m_frameTime;
    for (const IntroBitmap& b : m_store.bitmaps) {
        const double alpha = fadeRamp(t, b.fade);
        if (alpha <= 0 || !b.texture || !b.texture->loaded())
            continue;
        const Rect r = pictureRect(int(w), int(v), b.texture->width(), b.texture->height(), b.placement);
        glEnable(GL_TEXTURE_2D);
        b.texture->bind();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1, 1, 1, float(alpha));
        texturedQuad(r);
        glDisable(GL_BLEND);
    }
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);

    overlay.end();
    glViewport(saved[0], saved[1], saved[2], saved[3]);
}

} // namespace kelvra
