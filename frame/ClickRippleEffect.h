#pragma once
// A ring that widens and fades where the mouse was pressed in the scene, in window pixels.
// At speed s it fades by s per second and grows by 35 x s pixels per second; it ends once it has
// faded out (half a second at the record scene's speed 2).

#include "frame/Effect.h"

namespace kelvra {

class ClickRippleEffect : public Effect {
public:
    ClickRippleEffect(double x, double y, double speed);

    void update() override;
    // In the frame's 2D mode over the client area, then back to the scene's projection.
    void draw() override;
    // The ring alone, in whatever pixel projection is current (y down).
    void drawRing() const;

    double alpha() const { return m_alpha; }
    double radius() const { return m_radius; }

private:
    double m_x;
    double m_y;
    double m_speed;
    double m_alpha { 1.0 };
    double m_radius { 0.0 };
};

} // namespace kelvra
