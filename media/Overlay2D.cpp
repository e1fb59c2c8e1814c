/*
 * Switches to pixel drawing and back through the matrix stacks, so each begin() needs its end().
 */
#include "media/Overlay2D.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace kelvra {

void Overlay2D::save()
{
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    GLint vp[4] {};
    glGetIntegerv(GL_VIEWPORT, vp);
    for (int i = 0; i < 4; ++i)
        viewport[i] = vp[i];
}

void Overlay2D::begin()
{
    save();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Height as bottom and 0 as top turn y downwards: in an 800 x 600 viewport (0, 600) is the
    // bottom-left corner.
    gluOrtho2D(0, viewport[2], viewport[3], 0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void Overlay2D::end()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

} // namespace kelvra
