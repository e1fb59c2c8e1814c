/*
 * Draws a sphere that fades and shrinks with each update until its opacity or its size runs out,
 * when update calls finish. Its place comes from two poses stored at construction, the second
 * applied inside the first, so later camera changes do not alter them.
 */
#include "frame/SparkleEffect.h"

#include "core/GlobalParam.h"
#include "media/GLDraw.h"
#include "media/GlState.h"

#include <GL/gl.h>

namespace kelvra {

namespace {

void place(const double* p)
{
    glTranslated(p[0], p[1], p[2]);
    // The pose arrays store yaw at 3 and pitch at 4, so the indices are out of sequence to turn
    // about X before Y.
    glRotated(p[4], 1.0, 0.0, 0.0);
    glRotated(p[3], 0.0, 1.0, 0.0);
    glRotated(p[5], 0.0, 0.0, 1.0);
}

} // namespace

SparkleEffect::SparkleEffect(double x1, double y1, double z1, double yaw1, double pitch1, double roll1, double x2,
                             double y2, double z2, double yaw2, double pitch2, double roll2, double size)
    : m_size(size)
    , m_first { x1, y1, z1, yaw1, pitch1, roll1 }
    , m_second { x2, y2, z2, yaw2, pitch2, roll2 }
{
    m_life = 100.0;
}

void SparkleEffect::update()
{
    const double f = GlobalParam::frameFactor();
    // The step shrinks as the frame factor grows: at a factor of 50 alpha loses 0.01 per update
    // and lasts about 40 updates, unless the size runs out first.
    m_alpha -= 0.5 / f;
    m_size -= 0.06 / f;
    m_counter += 1.0;
    if (m_alpha <= 0.0 || m_size <= 0.0)
        finish();
}

void SparkleEffect::draw()
{
    if (m_size <= 0.0)
        return;
    const double* c = globalParam.cursor_color_lenght;
    glColor4d(c[0], c[1], c[2], m_alpha);
    glPushMatrix();
    place(m_first);
    place(m_second);
    glScaled(m_size, m_size, m_size);
    {
        glstate::Capability lighting(GL_LIGHTING, false);
        glstate::Capability texturing(GL_TEXTURE_2D, false);
        glstate::Capability depth(GL_DEPTH_TEST, false);
        glstate::Blend blend(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        GLDraw::sphere(1.0, 10, 10);
    }
    glPopMatrix();
}

} // namespace kelvra
