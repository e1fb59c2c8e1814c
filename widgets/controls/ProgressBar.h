#pragma once
// A plain bar that fills the share position / maximum of its width in the headline colour. It
// ignores positions until it has been placed. A position is kept between 0 and the maximum, so
// the fill never reaches outside the bar.

#include "widgets/Window.h"

namespace kelvra {

class ProgressBar : public Window {
public:
    // Id 0, no caption, plain kind, no background.
    int create(Window* parent);
    // Window::move, then the bar takes positions.
    void place(double x, double y, double width, double height);
    // Ignored until placed and unless maximum > 0.
    void setPosition(double position, double maximum);

    void draw() override;

    double maximum() const { return m_maximum; }
    double position() const { return m_position; }

private:
    double m_maximum { 0 };
    double m_position { 0 };
    int m_placed { 0 };
};

} // namespace kelvra
