#pragma once
// A rectangle over the whole client area that fades from clear to a colour (direction 0) or
// from the colour to clear (direction 1). Transitions and the camera fades use it; its owner
// polls isDone().

#include "frame/Effect.h"

namespace kelvra {

class FadeRectEffect : public Effect {
public:
    FadeRectEffect(int direction, double red, double green, double blue);

    void update() override;
    void draw() override;

    void setDepth(double z) { m_depth = z; }
    bool isDone() const { return m_done != 0; }
    double alpha() const { return m_alpha; }

private:
    double m_color[3];
    double m_depth { -1.0 };
    int32_t m_direction;
    double m_alpha;
    int32_t m_done { 0 };
};

} // namespace kelvra
