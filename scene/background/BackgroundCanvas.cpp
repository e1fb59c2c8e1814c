#include "scene/background/BackgroundCanvas.h"

namespace kelvra {

BackgroundCanvas::~BackgroundCanvas()
{
    if (m_texture)
        glDeleteTextures(1, &m_texture);
}

bool BackgroundCanvas::begin(const int viewport[4], int divisor)
{
    if (divisor <= 1 || viewport[2] <= 0 || viewport[3] <= 0)
        return false;
    // A multisampled window (the antialiasing option) cannot be copied from: draw straight in.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    if (samples > 0)
        return false;
    for (int i = 0; i < 4; ++i)
        m_viewport[i] = viewport[i];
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

void BackgroundCanvas::end(int width, int height)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_viewport[0], m_viewport[1], m_width, m_height);
    glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    glDisable(GL_BLEND);
    glColor4d(1.0, 1.0, 1.0, 1.0);
    // The copy's bottom row (t = 0) at the bottom of the window.
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2d(0.0, 1.0);
    glVertex2d(0.0, 0.0);
    glTexCoord2d(1.0, 1.0);
    glVertex2d(width, 0.0);
    glTexCoord2d(0.0, 0.0);
    glVertex2d(0.0, height);
    glTexCoord2d(1.0, 0.0);
    glVertex2d(width, height);
    glEnd();
}

} // namespace kelvra
