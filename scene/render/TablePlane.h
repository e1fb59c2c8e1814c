#pragma once
// The arithmetic of the record scene's table: the plane through three corners of the table top,
// the matrix that flattens geometry onto that plane along the rays from a light (the cards'
// shadows), where that light stands for a cursor position, how opaque the table is drawn over
// the mirrored cards, and the order the cards are drawn in. No GL here.
#include <array>
#include <cstdint>

namespace kelvra {

// a, b, c, d of a x + b y + c z + d = 0; not normalised.
using Plane4 = std::array<float, 4>;
// Column-major, as glMultMatrixf takes it.
using Matrix4f = std::array<float, 16>;

// The plane through p1, p2 and p3, in single precision: (a, b, c) = (p2 - p1) x (p3 - p1) and
// d = -(a, b, c) . p1. Three points on one line give the zero plane.
Plane4 tablePlaneFrom(const float p1[3], const float p2[3], const float p3[3]);

// The projection onto `plane` from the homogeneous light L (w = 0: a direction): element
// (row r, column c) = (P . L) delta(r, c) - L[r] P[c].
Matrix4f shadowMatrix(const Plane4& plane, const float light[4]);

// The shadows' light for a cursor at (x, y, z): (x, 7y but at least 1.4, z - 0.5, 0.5), so a
// cursor low over the table still casts the shadows from above.
std::array<float, 4> shadowLight(double cursorX, double cursorY, double cursorZ);

// How the table is drawn with the reflection, from the "Transparent" value of its first cube
// (0..255) and the configured reflection transparency.
struct TableOverReflection {
    // Drawn before the mirrored cards (and once more, translucent, over them).
    bool opaque { true };
    // The cube's Transparent value while it is drawn over the mirrored cards: trunc(T x factor)
    // with T = 255 for 0 and factor 1 - transparency (opaque) or 2 - transparency, within 0..255.
    int32_t transparent { 255 };
};
TableOverReflection tableOverReflection(int32_t tableTransparent, double reflectionTransparency);

// Whether the cards of a page are drawn from the last to the first: only while the camera's yaw
// lies strictly between 90 and 270 degrees (then it looks at the page from its far side).
bool drawsLastCardFirst(double yawDegrees);

} // namespace kelvra
