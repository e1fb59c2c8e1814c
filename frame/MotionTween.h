#pragma once
// Moves up to three values from a start to a target at a constant speed that covers the
// distance in `duration` seconds, optionally slowing down geometrically on an axis until a
// minimum step. The camera and the record scene use it to move things smoothly.

#include <cstdint>

namespace kelvra {

class MotionTween {
public:
    MotionTween() { reset(); }

    void reset();
    void setAxes(double startX, double startY, double startZ, double targetX, double targetY, double targetZ,
                 int xActive, int yActive, int zActive);
    void set(const double start[3], const double target[3], int xActive, int yActive, int zActive);
    // Axis 1 moves x, 2 moves y, anything else z; only that axis is active.
    void setOneAxis(double start, double target, int axis);
    void setSpeed(double duration) { m_duration = duration; }
    void setSlowingX(double divisor, double growth, double minimumStep);
    void setSlowingY(double divisor, double growth, double minimumStep);
    void setSlowingZ(double divisor, double growth, double minimumStep);

    // Advances every axis once; 1 while any axis still moves, else 0 (and all done).
    int step();

    double x() const { return m_axis[0].current; }
    double y() const { return m_axis[1].current; }
    double z() const { return m_axis[2].current; }
    void current(double& x, double& y, double& z) const;
    int isDone() const { return m_allDone; }
    int isXDone() const { return m_axis[0].done; }
    int isYDone() const { return m_axis[1].done; }
    int isZDone() const { return m_axis[2].done; }
    double distanceX() const;
    double distanceY() const;
    double distanceZ() const;

private:
    struct Axis {
        int32_t active { 0 };
        double start { 0.0 };
        double target { 0.0 };
        double step { 0.0 };
        int32_t direction { 1 };
        int32_t done { 0 };
        double current { 0.0 };
        int32_t slowing { 0 };
        double divisor { 1.0 };
        double growth { 0.0 };
        double minimumStep { 0.0 };
    };

    void recompute();
    void clearDone();

    Axis m_axis[3];   // x, y, z
    double m_duration { 1.0 };
    int32_t m_allDone { 0 };
};

} // namespace kelvra
