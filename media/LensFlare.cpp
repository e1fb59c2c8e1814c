/*
 * Decides whether a light point is visible, paints a row of additive glows for it, and tests
 * points and spheres against the view volume. updateFrustum() saves the current matrices and
 * viewport and derives six planes from them; the occlusion test, the frustum tests and draw() then
 * work from that saved view, so they go stale if the camera moves without another call. The light
 * is projected to viewport pixels, and elementPosition() spreads the glows from there.
 * isOccluded() reads the depth buffer, so it and draw(), which calls it first, must run after the
 * scene is drawn and before its depth is cleared.
 */
#include "media/LensFlare.h"

#include "core/GlobalParam.h"
#include "media/GLDraw.h"
#include "media/GlState.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

// These values go in the texture field of kChain. draw() tests for kHalo alone and takes anything
// else as the hard glow.
constexpr int kHardGlow = 0;
constexpr int kHalo = 1;

} // namespace

// A negative position lies beyond the light, on the side away from the point the line leads to.
// The array size is fixed: a missing row would be filled with zeros and so have alpha 0, a surplus
// one would not compile.
const LensFlare::Element LensFlare::kChain[kElements] = {
    { kHardGlow, 0.9f, 0.6f, 0.4f, 0.5f, 0.1f, 0.6f },
    { kHalo, 0.9f, 0.5f, 0.1f, 0.5f, -0.1f, 0.2f },
    { kHalo, 0.8f, 0.8f, 0.6f, 0.35f, -0.05f, 0.6f },
    { kHalo, 0.9f, 0.2f, 0.1f, 0.5f, 0.0f, 1.23f },
    { kHardGlow, 0.2f, 0.2f, 1.4f, 0.5f, 0.185f, 1.2f },
    { kHalo, 0.7f, 0.7f, 0.4f, 0.5f, 0.285f, 1.6f },
    { kHardGlow, 0.9f, 0.9f, 0.2f, 0.5f, 0.2755f, 0.8f },
    { kHardGlow, 0.93f, 0.82f, 0.73f, 0.5f, 0.4775f, 1.0f },
    { kHalo, 0.7f, 0.6f, 0.5f, 0.5f, 0.49f, 1.4f },
    { kHardGlow, 0.7f, 0.8f, 0.3f, 0.5f, 0.65f, 1.8f },
    { kHardGlow, 0.4f, 0.3f, 0.2f, 0.5f, 0.63f, 1.4f },
    { kHalo, 0.7f, 0.5f, 0.5f, 0.5f, 0.8f, 1.4f },
    { kHardGlow, 0.8f, 0.5f, 0.1f, 0.5f, 0.7825f, 0.6f },
    { kHalo, 0.5f, 0.5f, 0.7f, 0.25f, 1.0f, 3.7f },
    { kHardGlow, 0.4f, 0.1f, 0.9f, 0.5f, 0.975f, 2.0f },
};

LensFlare& lensFlare()
{
    static LensFlare flare;
    return flare;
}

void LensFlare::loadTextures()
{
    if (!m_halo)
        m_halo = GLSmartTexture::get(GlobalParam::uiShareFile("Halo3.bmp"));
    if (!m_hardGlow)
        m_hardGlow = GLSmartTexture::get(GlobalParam::uiShareFile("HardGlow2.bmp"));
    m_halo->load();
    m_hardGlow->load();
}

void LensFlare::releaseTextures()
{
    m_halo.reset();
    m_hardGlow.reset();
}

bool LensFlare::texturesLoaded() const
{
    return m_halo && m_halo->loaded() && m_hardGlow && m_hardGlow->loaded();
}

void LensFlare::updateFrustum()
{
    m_view.save();
    const double* m = m_view.modelview;
    const double* p = m_view.projection;
    // OpenGL stores matrices by column, so this is projection times modelview, which takes a point
    // to clip coordinates in one step.
    for (int i = 0; i < 16; ++i) {
        int row = i - i % 4;
        int col = i % 4;
        m_combined[i] = m[row] * p[col] + m[row + 1] * p[4 + col] + m[row + 2] * p[8 + col] + m[row + 3] * p[12 + col];
    }
    m_eye[0] = m_combined[12];
    m_eye[1] = m_combined[13];
    m_eye[2] = m_combined[14];

    auto column = [&](int j, int k) { return m_combined[4 * k + j]; };
    // Planes from the combined matrix's columns: 3 - 0, 3 + 0, 3 + 1, 3 - 1, 3 - 2, 3 + 2.
    const int axis[6] = { 0, 0, 1, 1, 2, 2 };
    const double sign[6] = { -1, 1, 1, -1, -1, 1 };
    for (int n = 0; n < 6; ++n) {
        double length2 = 0.0;
        // column(j, k) yields the coefficients of clip coordinate j. A visible point has -w < x <
        // w, so w - x > 0 gives the first plane; y and z follow the same pattern, and the normals
        // point inwards.
        for (int k = 0; k < 4; ++k)
            m_planes[n][k] = column(3, k) + sign[n] * column(axis[n], k);
        for (int k = 0; k < 3; ++k)
            length2 += m_planes[n][k] * m_planes[n][k];
        double length = std::sqrt(length2);
        // Dividing the offset along with the normal makes a plane's value a signed distance, which
        // sphereInFrustum() needs to compare it with a radius. A zero normal is left undivided.
        if (length > 0.0)
            for (int k = 0; k < 4; ++k)
                m_planes[n][k] /= length;
    }
}

int LensFlare::pointInFrustum(double x, double y, double z) const
{
    for (const auto& p : m_planes)
        if (p[0] * x + p[1] * y + p[2] * z + p[3] <= 0)
            return 0;
    return 1;
}

// With radius 2, a centre 1 unit outside a plane gives -1, above -2, and still counts as inside.
// Planes are tested one by one, so a sphere just off a corner can pass too.
int LensFlare::sphereInFrustum(double x, double y, double z, double radius) const
{
    for (const auto& p : m_planes)
        if (p[0] * x + p[1] * y + p[2] * z + p[3] <= -radius)
            return 0;
    return 1;
}

bool LensFlare::project(double x, double y, double z, double& wx, double& wy, double& wz,
                        const Overlay2D* view) const
{
    Overlay2D current;
    if (!view) {
        current.save();
        view = &current;
    }
    // The origin is zeroed so that results are relative to the viewport; isOccluded() adds it back
    // because glReadPixels() counts from the window's corner.
    GLint vp[4] = { 0, 0, view->viewport[2], view->viewport[3] };
    return gluProject(x, y, z, view->modelview, view->projection, vp, &wx, &wy, &wz) == GL_TRUE;
}

bool LensFlare::isOccluded(double x, double y, double z) const
{
    double wx = 0, wy = 0, wz = 0;
    if (!project(x, y, z, wx, wy, wz, &m_view))
        return true;
    // Outside the viewport there is no depth of ours to compare with (reads there are undefined),
    // and outside 0..1 the point lies behind the eye or beyond the far plane.
    if (!(wx >= 0 && wx < m_view.viewport[2] && wy >= 0 && wy < m_view.viewport[3]) || !(wz >= 0.0 && wz <= 1.0))
        return true;
    // If the read stores nothing, 1.0 is not less than wz and the point counts as visible.
    GLfloat depth = 1.0f;
    {
        glstate::PackTight pack(GL_BACK);
        glReadPixels(GLint(wx) + m_view.viewport[0], GLint(wy) + m_view.viewport[1], 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT,
                     &depth);
    }
    return double(depth) < wz;
}

// At width 800 with px = 600, t is -210: position 0 gives ex = 200, on the light, and position 1
// gives -10, just past the centre.
void LensFlare::elementPosition(double position, double px, double py, int w, int h, double& ex, double& ey)
{
    const double hw = w * 0.5, hh = h * 0.5;
    const double t = (hw - px) * 1.05;
    const double u = (hh * 0.6 - py) * 1.05;
    ex = (px - hw) + position * t;
    ey = (py - hh) + position * u;
}

double LensFlare::attenuation() const
{
    double dx = m_eye[0] - m_light[0], dy = m_eye[1] - m_light[1], dz = m_eye[2] - m_light[2];
    double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    return std::min(1.0, std::pow(1.15, -distance));
}

void LensFlare::draw()
{
    if (isOccluded(m_light[0], m_light[1], m_light[2]))
        return;
    double px = 0, py = 0, pz = 0;
    if (!project(m_light[0], m_light[1], m_light[2], px, py, pz, &m_view))
        return;
    const int w = m_view.viewport[2], h = m_view.viewport[3];
    const double hw = w * 0.5, hh = h * 0.5;
    const double d = attenuation();

    glstate::Matrices matrices;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel with the origin in the middle, the same system elementPosition()
    // returns.
    gluOrtho2D(-hw, hw, -hh, hh);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glstate::Blend blend(true, GL_SRC_ALPHA, GL_ONE);
    glstate::Capability depthTest(GL_DEPTH_TEST, false);
    glstate::Capability lighting(GL_LIGHTING, false);
    glstate::Capability texturing(GL_TEXTURE_2D, true);
    glstate::Texture2D binding;
    for (const Element& e : kChain) {
        const std::shared_ptr<GLSmartTexture>& texture = e.texture == kHalo ? m_halo : m_hardGlow;
        // A glow whose picture is missing is left out rather than drawn as a solid square.
        if (!GLSmartTexture::bindIfLoaded(texture))
            continue;
        glColor4f(e.red, e.green, e.blue, float(e.alpha * d));
        double ex = 0, ey = 0;
        elementPosition(e.position, px, py, w, h, ex, ey);
        glPushMatrix();
        glTranslated(ex, ey, 0.0);
        GLDraw::texturedSquare(e.scale * 70.0f);
        glPopMatrix();
    }
}

} // namespace kelvra
