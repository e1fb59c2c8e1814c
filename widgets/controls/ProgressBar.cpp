/*
 * Paints a bar filled to position / maximum, using the last pair of numbers that setPosition
 * accepted.
 */
#include "widgets/controls/ProgressBar.h"

#include "widgets/ToolkitLook.h"

#include <algorithm>

namespace kelvra {

int ProgressBar::create(Window* parent)
{
    return Window::create(parent, 0, "", windowKind::Plain, windowStyle::NoBackground, 0, 0, 0, 0);
}

void ProgressBar::place(double x, double y, double width, double height)
{
    move(x, y, width, height);
    m_placed = 1;
}

void ProgressBar::setPosition(double position, double maximum)
{
    // Written as !(maximum > 0) so that NaN is refused along with zero and negatives.
    if (!m_placed || !(maximum > 0))
        return;
    m_maximum = maximum;
    m_position = std::clamp(position, 0.0, maximum);
}

void ProgressBar::draw()
{
    if (!(m_maximum > 0))
        return;
    Rect c;
    getClientRect(c);
    // A bar 200 wide at 30 of 120 fills 200 / 120 * 30 = 50.
    c.right = c.left + (c.right - c.left) / m_maximum * m_position;
    const Rgba k = toolkitLook().w2d_color_hedline_text_back;
    fillRect(c, k.r, k.g, k.b, -1);
}

} // namespace kelvra
