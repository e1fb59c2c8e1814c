#pragma once
// The rectangle every geometric operation of the toolkit and the drawing primitives works with. Fields are stored left,
// right, top, bottom; set() takes them left, top, right, bottom. A rectangle is never
// normalised: keeping right >= left and bottom >= top is the caller's business.

#include <cmath>

namespace kelvra {

struct Rect {
    double left { 0 };
    double right { 0 };
    double top { 0 };
    double bottom { 0 };

    void set(double l, double t, double r, double b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    // Edges count as inside.
    bool contains(int x, int y) const { return left <= x && x <= right && top <= y && y <= bottom; }
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

inline double roundToNearest(double x) { return std::floor(x + 0.5); }

} // namespace kelvra
