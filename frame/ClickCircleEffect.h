#pragma once
// A translucent sphere that grows from a point of the scene and fades ("length_color", alpha
// from 0.25 by 0.7 per second, size by 0.5 per second). It ends when it has lived its number of
// updates, faded out or grown past 0.5.

#include "frame/Effect.h"

namespace kelvra {

class ClickCircleEffect : public Effect {
public:
    // The last argument is unused; callers have always passed it.
    ClickCircleEffect(int translateWithCamera, int rotateWithCamera, double x, double y, double z, double yaw,
                      double pitch, double roll, double life, int spare = 0);

    void update() override;
    void draw() override;

    double alpha() const { return m_alpha; }
    double size() const { return m_size; }

private:
    double m_alpha { 0.25 };
    double m_size { 0.01 };
};

} // namespace kelvra
