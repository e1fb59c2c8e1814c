/*
 * Keeps the settings and running phase of one wave and turns them into a line strip. The phase
 * both shifts the sine along the line and, for a swinging line, scales its amplitude, so advancing
 * it is all the animation there is.
 */
#include "scene/background/WaveLine.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvra {

namespace {

// llvmpipe and most drivers draw lines up to this wide; a file may ask for anything.
constexpr double kMaxLineWidth = 32.0;

} // namespace

void WaveLine::set(double frequency, const double colour[4], bool vertical, double position, double amplitude,
                   double lineWidth, double speed, bool swinging)
{
    m_frequency = frequency;
    std::copy(colour, colour + 4, m_colour);
    m_vertical = vertical;
    m_position = position;
    m_amplitude = amplitude;
    // Zero, negative and NaN widths become 1, since GL rejects widths that are not positive.
    m_lineWidth = lineWidth > 0.0 ? std::min(lineWidth, kMaxLineWidth) : 1.0;
    m_speed = speed;
    m_swinging = swinging;
    m_phase = 0.0;
}

void WaveLine::advance(double f)
{
    if (f <= 0.0)
        return;
    // Speed 0.005 at 50 frames per second adds 0.01 radians. A negative speed leaves a negative
    // phase, which the sine takes equally well.
    const double next = std::fmod(m_phase + m_speed * 100.0 / f, 2.0 * std::numbers::pi);
    m_phase = std::isfinite(next) ? next : 0.0;
}

std::array<WaveLine::Point, WaveLine::kPoints> WaveLine::points(int w, int h) const
{
    std::array<Point, kPoints> out {};
    // A swinging line is flat at phase 0 and pi, and mirrored in between pi and 2 pi.
    const double amplitude = m_swinging ? std::sin(m_phase) * m_amplitude : m_amplitude;
    for (int i = 0; i < kPoints; ++i) {
        // Dividing by 49 makes c reach 1, so in a width of 800 the line runs from -1 to 800.
        const double c = double(i) / double(kPoints - 1);
        const double d = std::sin(c * m_frequency + m_phase);
        const double across = (d * amplitude + m_position);
        if (m_vertical)
            out[size_t(i)] = { float(across * w), float(c * (h + 1) - 1) };
        else
            out[size_t(i)] = { float(c * (w + 1) - 1), float(across * h) };
    }
    return out;
}

void WaveLine::draw(int width, int height) const
{
    glDisable(GL_TEXTURE_2D);
    glColor4dv(m_colour);
    glLineWidth(float(m_lineWidth));
    glBegin(GL_LINE_STRIP);
    for (const Point& p : points(width, height))
        glVertex2f(p.x, p.y);
    glEnd();
    glLineWidth(1.0f);
    glEnable(GL_TEXTURE_2D);
}

} // namespace kelvra
