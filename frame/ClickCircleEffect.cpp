/*
 * Advances a growing, fading sphere by one frame's step per update and draws it blended, unlit and
 * untextured. The base class keeps its life and counter and builds the transform that places it.
 */
#include "frame/ClickCircleEffect.h"

#include "core/GlobalParam.h"
#include "media/GLDraw.h"
#include "media/GlState.h"

#include <GL/gl.h>

namespace kelvra {

ClickCircleEffect::ClickCircleEffect(int translateWithCamera, int rotateWithCamera, double x, double y, double z,
                                     double yaw, double pitch, double roll, double life, int)
    : Effect(translateWithCamera, rotateWithCamera, x, y, z, yaw, pitch, roll, life)
{
}

void ClickCircleEffect::update()
{
    const double f = GlobalParam::frameFactor();
    m_alpha -= 0.7 / f;
    m_size += 0.5 / f;
    // With a long life the fade ends it: 0.25 / 0.7 is about 0.36 s, when the size is near 0.19.
    // The counter is tested before it is raised, so a life of 3 ends in the fourth update at the
    // latest.
    if (m_counter >= m_life || m_alpha <= 0.0 || m_size > 0.5)
        finish();
    m_counter += 1.0;
}

void ClickCircleEffect::draw()
{
    const double* c = globalParam.length_color;
    glColor4d(c[0], c[1], c[2], m_alpha * 1.5);
    glPushMatrix();
    applyTransform();
    glScaled(m_size, m_size, m_size);
    {
        glstate::Capability lighting(GL_LIGHTING, false);
        glstate::Capability texturing(GL_TEXTURE_2D, false);
        glstate::Blend blend(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        GLDraw::sphere(1.0, 7, 2);
    }
    glPopMatrix();
}

} // namespace kelvra
