#pragma once
// One sparkle of the 3D cursor's trail: a small sphere in "cursor_color_lenght" that shrinks and
// fades (alpha from 0.4 by 0.5 per second, size by 0.06 per second) where the cursor was.

#include "frame/Effect.h"

namespace kelvra {

class SparkleEffect : public Effect {
public:
    // Placed by a first translation and rotation (the camera's), then a second (the cursor's).
    SparkleEffect(double x1, double y1, double z1, double yaw1, double pitch1, double roll1, double x2, double y2,
                  double z2, double yaw2, double pitch2, double roll2, double size);

    void update() override;
    void draw() override;

    double alpha() const { return m_alpha; }
    double size() const { return m_size; }

private:
    double m_alpha { 0.4 };
    double m_size;
    double m_first[6];    // x, y, z, yaw, pitch, roll
    double m_second[6];
};

} // namespace kelvra
