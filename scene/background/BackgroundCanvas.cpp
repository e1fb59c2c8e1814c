#include "scene/background/BackgroundCanvas.h"

#include <algorithm>
#include <cmath>

namespace kelvra {

BackgroundCanvas::~BackgroundCanvas()
{
    if (m_texture)
        glDeleteTextures(1, &m_texture);
}

bool BackgroundCanvas::usable(const int viewport[4], int divisor)
{
    if (divisor <= 1 || viewport[2] <= 0 || viewport[3] <= 0)
        return false;
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    return samples == 0;
}

bool BackgroundCanvas::holds(const int viewport[4], int divisor) const
{
    return m_captured && divisor == m_divisor && std::equal(viewport, viewport + 4, m_viewport);
}

bool BackgroundCanvas::begin(const int viewport[4], int divisor)
{
    m_captured = false;
    if (!usable(viewport, divisor))
        return false;
    std::copy(viewport, viewport + 4, m_viewport);
    m_divisor = divisor;
    m_width = (viewport[2] + divisor - 1) / divisor;
    m_height = (viewport[3] + divisor - 1) / divisor;
    if (!m_texture)
        glGenTextures(1, &m_texture);
    if (!m_texture)
        return false;
    glBindTexture(GL_TEXTURE_2D, m_texture);
    if (m_width != m_textureWidth || m_height != m_textureHeight) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, m_width, m_height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        m_textureWidth = m_width;
        m_textureHeight = m_height;
    }
    glViewport(viewport[0], viewport[1], m_width, m_height);
    return true;
}

void BackgroundCanvas::capture(int width, int height, const PixelRect& painted)
{
    glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    if (width <= 0 || height <= 0)
        return;
    // The painted part in canvas pixels (rows from the top), a pixel wider on each side for the
    // filter, within the canvas.
    const double sx = double(m_width) / width, sy = double(m_height) / height;
    m_c0 = std::max(0, int(std::floor(painted.x0 * sx)) - 1);
    m_c1 = std::min(m_width, int(std::ceil(painted.x1 * sx)) + 1);
    m_r0 = std::max(0, int(std::floor(painted.y0 * sy)) - 1);
    m_r1 = std::min(m_height, int(std::ceil(painted.y1 * sy)) + 1);
    if (m_c1 <= m_c0 || m_r1 <= m_r0)
        return;
    glBindTexture(GL_TEXTURE_2D, m_texture);
    // GL rows count from the bottom.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, m_c0, m_height - m_r1, m_viewport[0] + m_c0, m_viewport[1] + m_height - m_r1,
                        m_c1 - m_c0, m_r1 - m_r0);
    // The small drawing goes again (the clear colour back, as the frame cleared it), in case the
    // stretched part does not cover where it lay.
    glEnable(GL_SCISSOR_TEST);
    glScissor(m_viewport[0], m_viewport[1], m_width, m_height);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    m_captured = true;
    show(width, height);
}

void BackgroundCanvas::show(int width, int height) const
{
    if (!m_captured || width <= 0 || height <= 0)
        return;
    const double sx = double(m_width) / width, sy = double(m_height) / height;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glDisable(GL_BLEND);
    glColor4d(1.0, 1.0, 1.0, 1.0);
    // Inside the canvas, from the middle of the outer texels in, so the filter never reaches a
    // texel the capture did not copy; at the canvas's own edges the texture's edge clamp does that.
    const double in0 = m_c0 > 0 ? 0.5 : 0.0, in1 = m_c1 < m_width ? 0.5 : 0.0;
    const double inTop = m_r0 > 0 ? 0.5 : 0.0, inBottom = m_r1 < m_height ? 0.5 : 0.0;
    const double u0 = (m_c0 + in0) / m_width, u1 = (m_c1 - in1) / m_width;
    const double vTop = (m_height - m_r0 - inTop) / m_height, vBottom = (m_height - m_r1 + inBottom) / m_height;
    const double x0 = (m_c0 + in0) / sx, x1 = (m_c1 - in1) / sx, y0 = (m_r0 + inTop) / sy, y1 = (m_r1 - inBottom) / sy;
    // The copy's bottom row (t = 0) at the bottom.
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2d(u0, vTop);
    glVertex2d(x0, y0);
    glTexCoord2d(u1, vTop);
    glVertex2d(x1, y0);
    glTexCoord2d(u0, vBottom);
    glVertex2d(x0, y1);
    glTexCoord2d(u1, vBottom);
    glVertex2d(x1, y1);
    glEnd();
}

} // namespace kelvra
