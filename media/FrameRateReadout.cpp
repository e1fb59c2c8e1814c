/*
 * Prints the rate with one decimal in black through Font2D, at clientHeight minus 10.
 */
#include "media/FrameRateReadout.h"

#include "media/Font2D.h"

#include <GL/gl.h>

namespace kelvra {

void drawFrameRate(double framesPerSecond, int clientHeight)
{
    glColor3ub(0, 0, 0);
    Font2D::select(0, 400);
    Font2D::printAt(11, clientHeight - 10, "%3.1f", framesPerSecond);
}

} // namespace kelvra
