/*
 * Moves a ring's alpha and radius by one frame's step per update and draws it over the scene in
 * pixel coordinates. draw() switches projections around drawRing(), which relies on its caller for
 * that.
 */
#include "frame/ClickRippleEffect.h"

#include "core/GlobalParam.h"
#include "frame/AppFrame.h"
#include "media/GLDraw.h"
#include "media/GlState.h"

#include <GL/gl.h>

namespace kelvra {

ClickRippleEffect::ClickRippleEffect(double x, double y, double speed) : m_x(x), m_y(y), m_speed(speed) { }

void ClickRippleEffect::update()
{
    const double f = GlobalParam::frameFactor();
    m_alpha -= m_speed / f;
    // Radius and alpha share the speed, so at any positive speed the ring ends near 35 pixels.
    m_radius += 35.0 * m_speed / f;
    if (m_alpha < 0.0)
        finish();
}

void ClickRippleEffect::draw()
{
    AppFrame* app = AppFrame::instance();
    if (!app || !app->window())
        return;
    app->set2DMode(0.0f);
    drawRing();
    app->sceneProjection();
}

void ClickRippleEffect::drawRing() const
{
    glstate::Capability lighting(GL_LIGHTING, false);
    glstate::Capability texturing(GL_TEXTURE_2D, false);
    glstate::Blend blend(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const double* c = globalParam.click_circle;
    glColor4d(c[0], c[1], c[2], m_alpha);
    GLDraw::circleShape(m_x, m_y, m_radius, false);
}

} // namespace kelvra
