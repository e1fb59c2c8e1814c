#pragma once
// A swinging light beam of the layered background: a 4 x 4 Bezier patch, narrow at its foot and
// wide at its far end, tessellated into 16 x 16 cells with its picture stretched over it and a
// colour at each corner (the begin colour at the foot, the end colour at the far end), drawn
// additively. It swings between its two angles, easing in and out at both ends.
//
// Coordinates: the beams' own projection, x from -w/h to w/h and y from -1 (bottom) to 1 (top);
// the foot stands at the beam's position and the patch points up before it is turned.
//
// GL state (draw): expects the background frame with texturing on and the beams' projection
// set; binds its picture, blends (GL_SRC_ALPHA, GL_ONE) while it draws and turns blending off
// after, pushes and pops the modelview matrix.
#include "scene/background/PictureLayer.h"

#include <array>
#include <memory>
#include <string>

namespace kelvra {

class LightBeam {
public:
    static constexpr int kCells = 16;
    static constexpr int kSide = kCells + 1;
    struct Point {
        double x, y;
    };
    struct Vertex {
        double x, y;
        double u, v;
    };

    LightBeam();
    ~LightBeam();
    LightBeam(LightBeam&&) noexcept;
    LightBeam& operator=(LightBeam&&) noexcept;

    // Builds the patch and its mesh for a size factor (the same for width and height).
    void build(double size);
    void setFile(std::string path) { m_file = std::move(path); }
    // RGBA 0..1 at the foot and at the far end.
    void setColours(const double begin[4], const double end[4]);
    void setAngles(double begin, double end) { m_angleBegin = begin, m_angleEnd = end; }
    void setSpeed(double speed) { m_speed = speed; }
    void setPosition(double x, double y) { m_x = x, m_y = y; }

    // One frame at frame factor f: s turns round at 0 and 1, then moves by speed x 100 / f.
    void swing(double frameFactor);
    void setSwing(double s, int direction) { m_s = s, m_direction = direction; }
    double swingValue() const { return m_s; }
    // The angle it stands at: ease(s) of the way from the end angle to the begin angle.
    double angle() const;
    void draw();
    // The rectangle its mesh covers in a window w x h (pixels, y down) at its present angle; empty
    // (x1 <= x0) when it draws nothing.
    PixelRect bounds(int width, int height);

    const Vertex& vertex(int i, int j) const { return m_mesh[size_t(j * kSide + i)]; }
    // The colour at (u, v), bilinear between the corners.
    std::array<double, 4> colourAt(double u, double v) const;

    // The 16 control points, row by row from the foot: the base patch with y + 0.85, scaled by
    // size / 1.5 on both axes.
    static std::array<Point, 16> controlPoints(double size);
    // 2 s^2 up to s = 0.5, 1 - 2 (1 - s)^2 above.
    static double ease(double s);

private:
    std::string m_file;
    std::shared_ptr<GLSmartTexture> m_texture;
    bool m_tried { false };
    std::array<Vertex, kSide * kSide> m_mesh {};
    double m_begin[4] {};
    double m_end[4] {};
    double m_angleBegin { 0.0 }, m_angleEnd { 0.0 };
    double m_speed { 0.0 };
    double m_x { 0.0 }, m_y { 0.0 };
    double m_s { 0.0 };
    int m_direction { 1 };
};

} // namespace kelvra
