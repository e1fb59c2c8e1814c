/*
 * Moves a point from a start to a target along three independent axes, one step per call. Setting
 * the axes resets everything, so the slowing of an axis must be chosen afterwards. The caller then
 * calls step() until it answers 0 and reads the position with current() in between.
 */
#include "frame/MotionTween.h"

#include "core/GlobalParam.h"

#include <cmath>

namespace kelvra {

void MotionTween::reset()
{
    for (Axis& a : m_axis)
        a = Axis();
    m_duration = 1.0;
    recompute();
    clearDone();
}

void MotionTween::recompute()
{
    for (Axis& a : m_axis) {
        a.current = a.start;
        a.direction = a.start > a.target ? -1 : 1;
        // An axis with nowhere to go is switched off, so step() neither moves it nor waits for it.
        if (a.start == a.target)
            a.active = 0;
    }
}

void MotionTween::clearDone()
{
    for (Axis& a : m_axis) {
        a.done = 0;
        a.slowing = 0;
    }
    m_allDone = 0;
}

void MotionTween::setAxes(double startX, double startY, double startZ, double targetX, double targetY,
                          double targetZ, int xActive, int yActive, int zActive)
{
    reset();
    const double start[3] { startX, startY, startZ };
    const double target[3] { targetX, targetY, targetZ };
    const int active[3] { xActive, yActive, zActive };
    for (int i = 0; i < 3; ++i) {
        m_axis[i].start = start[i];
        m_axis[i].target = target[i];
        m_axis[i].active = active[i] ? 1 : 0;
    }
    m_duration = 1.0;
    recompute();
    clearDone();
}

void MotionTween::set(const double start[3], const double target[3], int xActive, int yActive, int zActive)
{
    setAxes(start[0], start[1], start[2], target[0], target[1], target[2], xActive, yActive, zActive);
}

void MotionTween::setOneAxis(double start, double target, int axis)
{
    reset();
    // 1 is X, 2 is Y, and every other value means Z.
    int i = axis == 1 ? 0 : axis == 2 ? 1 : 2;
    m_axis[i].start = start;
    m_axis[i].target = target;
    m_axis[i].active = 1;
    recompute();
    clearDone();
}

void MotionTween::setSlowingX(double divisor, double growth, double minimumStep)
{
    m_axis[0].slowing = 1;
    m_axis[0].divisor = divisor;
    m_axis[0].growth = growth;
    m_axis[0].minimumStep = minimumStep;
}

void MotionTween::setSlowingY(double divisor, double growth, double minimumStep)
{
    m_axis[1].slowing = 1;
    m_axis[1].divisor = divisor;
    m_axis[1].growth = growth;
    m_axis[1].minimumStep = minimumStep;
}

void MotionTween::setSlowingZ(double divisor, double growth, double minimumStep)
{
    m_axis[2].slowing = 1;
    m_axis[2].divisor = divisor;
    m_axis[2].growth = growth;
    m_axis[2].minimumStep = minimumStep;
}

int MotionTween::step()
{
    // f is the number of steps for the whole way: a distance of 100 with f at 50 gives 2 per call.
    double f = GlobalParam::frameFactor() * m_duration;
    for (Axis& a : m_axis)
        if (a.active)
            // A zero duration reaches the target in one step.
            a.step = f > 0.0 ? std::fabs(a.target - a.start) / f : std::fabs(a.target - a.start);

    for (Axis& a : m_axis) {
        if (!a.active || a.done)
            continue;
        // The step was just worked out afresh from the full distance, so the slowing comes from
        // the growing divisor alone. With a step of 2, divisor 1, growth 5 and frame factor 50,
        // the first move is 2, the divisor becomes 1.1 and the next move is about 1.82.
        if (a.slowing) {
            a.step /= a.divisor;
            // Too small a step ends the axis where it stands, without a jump to the target.
            if (a.step < a.minimumStep) {
                a.done = 1;
                continue;
            }
            a.divisor += a.growth / GlobalParam::frameFactor() * a.divisor;
        }
        if (a.direction > 0) {
            a.current += a.step;
            // The last step is cut to land exactly on the target.
            if (a.current >= a.target) {
                a.current = a.target;
                a.done = 1;
            }
        } else {
            a.current -= a.step;
            if (a.current <= a.target) {
                a.current = a.target;
                a.done = 1;
            }
        }
    }

    // One axis still under way keeps the motion going. With no active axis the first call already
    // answers 0.
    for (const Axis& a : m_axis)
        if (a.active && !a.done && a.current != a.target)
            return 1;
    m_allDone = 1;
    for (Axis& a : m_axis)
        if (a.active)
            a.done = 1;
    return 0;
}

void MotionTween::current(double& x, double& y, double& z) const
{
    x = m_axis[0].current;
    y = m_axis[1].current;
    z = m_axis[2].current;
}

// The whole way from start to target, not what is left of it.
double MotionTween::distanceX() const { return std::fabs(m_axis[0].start - m_axis[0].target); }
double MotionTween::distanceY() const { return std::fabs(m_axis[1].start - m_axis[1].target); }
double MotionTween::distanceZ() const { return std::fabs(m_axis[2].start - m_axis[2].target); }

} // namespace kelvra
