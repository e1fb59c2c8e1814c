#include "scene/background/BackgroundFrame.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace kelvra {

BackgroundFrame::BackgroundFrame()
{
    // Enables, depth mask, shade model, blend function, clear colour, current colour, line width,
    // scissor box, viewport and the bound texture all come back with the pop.
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT |
                 GL_LINE_BIT | GL_TEXTURE_BIT | GL_SCISSOR_BIT | GL_VIEWPORT_BIT);
    m_overlay.begin();
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glShadeModel(GL_SMOOTH);
}

void BackgroundFrame::overlayProjection() const
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, width(), height(), 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

BackgroundFrame::~BackgroundFrame()
{
    m_overlay.end();
    glPopAttrib();
}

} // namespace kelvra
