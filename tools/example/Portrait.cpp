/*
 * Turns a seed into a PNG portrait. The seed starts a small integer generator whose draws choose
 * colours and features; flat ellipses and rectangles are then painted back to front on an RGB
 * pixel buffer, which libpng encodes into a byte vector. Both the order of the draws and the order
 * of the shapes matter: a draw added or moved changes the traits picked after it, and a later
 * shape covers an earlier one.
 */
#include "tools/example/Portrait.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kelvra::example {

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// A small fixed generator: the pictures must not change between runs or machines.
struct Dice {
    uint32_t state;
    uint32_t next()
    {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on every
        // machine.
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly (the lowest merely alternates), which
        // would show in the small remainders taken by callers, so eight are dropped.
        return state >> 8;
    }
    template <size_t N> const Rgb& pick(const std::array<Rgb, N>& from) { return from[next() % N]; }
};

constexpr std::array<Rgb, 6> kSkins { { { 241, 206, 180 }, { 224, 178, 142 }, { 198, 145, 105 }, { 160, 108, 74 },
    { 120, 80, 56 }, { 250, 220, 196 } } };
constexpr std::array<Rgb, 7> kHair { { { 40, 30, 24 }, { 86, 56, 34 }, { 150, 102, 56 }, { 214, 180, 110 },
    { 170, 70, 40 }, { 190, 190, 190 }, { 20, 20, 28 } } };
constexpr std::array<Rgb, 8> kClothes { { { 52, 88, 140 }, { 150, 46, 60 }, { 46, 118, 88 }, { 90, 90, 96 },
    { 200, 140, 40 }, { 110, 70, 140 }, { 30, 44, 70 }, { 220, 220, 214 } } };
constexpr std::array<Rgb, 6> kBackgrounds { { { 196, 214, 232 }, { 226, 214, 196 }, { 204, 226, 208 },
    { 232, 206, 214 }, { 214, 210, 232 }, { 236, 228, 196 } } };

class Canvas {
public:
    // Three bytes per pixel, rows from the top without padding, all black at first.
    Canvas() : m_pixels(size_t(kPortraitWidth) * kPortraitHeight * 3) { }

    void background(const Rgb& top)
    {
        for (int y = 0; y < kPortraitHeight; ++y) {
            // Falls from 1.0 at the top to about 0.75 at the bottom; at y = 100 it is 0.875,
            // turning 196 into 171.
            const double shade = 1.0 - 0.25 * y / kPortraitHeight;
            for (int x = 0; x < kPortraitWidth; ++x)
                put(x, y, { uint8_t(top.r * shade), uint8_t(top.g * shade), uint8_t(top.b * shade) }, 1.0);
        }
    }
    // A filled ellipse, its edge smoothed over one pixel; only the part with y in [yFrom, yTo).
    void ellipse(double cx, double cy, double rx, double ry, const Rgb& c, double yFrom = -1e9, double yTo = 1e9)
    {
        // The two extra pixels leave room for the soft edge, and clamping to the canvas is what
        // keeps put within the buffer.
        const int x0 = std::max(0, int(cx - rx - 2));
        const int x1 = std::min(kPortraitWidth - 1, int(cx + rx + 2));
        // The default limits of 1e9 still fit an int, so these casts are well defined and the
        // limits then cut nothing.
        const int y0 = std::max({ 0, int(cy - ry - 2), int(yFrom) });
        const int y1 = std::min({ kPortraitHeight - 1, int(cy + ry + 2), int(yTo) });
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const double dx = (x + 0.5 - cx) / rx;
                const double dy = (y + 0.5 - cy) / ry;
                // Roughly the signed distance to the edge in pixels, negative inside. It is exact
                // for a circle; on a 20 by 10 ellipse the soft edge is one pixel deep at the top
                // but two at the sides.
                const double d = (std::sqrt(dx * dx + dy * dy) - 1.0) * std::min(rx, ry);
                if (d < 0.5)
                    put(x, y, c, std::clamp(0.5 - d, 0.0, 1.0));
            }
        }
    }
    void rect(int x0, int y0, int x1, int y1, const Rgb& c)
    {
        // x1 and y1 are exclusive, and a reversed or off-canvas rectangle paints nothing.
        for (int y = std::max(0, y0); y < std::min(kPortraitHeight, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(kPortraitWidth, x1); ++x)
                put(x, y, c, 1.0);
    }
    std::vector<uint8_t> png() const;

private:
    void put(int x, int y, const Rgb& c, double a)
    {
        // No bounds check here: callers must clip x and y, and keep a within 0 to 1 so that the
        // blend stays in a byte.
        uint8_t* p = &m_pixels[(size_t(y) * kPortraitWidth + size_t(x)) * 3];
        p[0] = uint8_t(p[0] + (c.r - p[0]) * a);
        p[1] = uint8_t(p[1] + (c.g - p[1]) * a);
        p[2] = uint8_t(p[2] + (c.b - p[2]) * a);
    }
    std::vector<uint8_t> m_pixels;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    // The pointer handed to png_set_write_fn; libpng calls this repeatedly, so each piece is
    // appended.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

std::vector<uint8_t> Canvas::png() const
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    // With no error handler given, libpng reports a failure by jumping back here, so this must be
    // set before the writing calls. Partial output is dropped.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, kPortraitWidth, kPortraitHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kPortraitHeight; ++y)
        png_write_row(png, const_cast<png_bytep>(&m_pixels[size_t(y) * kPortraitWidth * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// f must lie within 0 to 1, or a channel could exceed a byte. Fractions are cut: 241 * 0.92 =
// 221.72 becomes 221.
Rgb darker(const Rgb& c, double f) { return { uint8_t(c.r * f), uint8_t(c.g * f), uint8_t(c.b * f) }; }

} // namespace

std::vector<uint8_t> drawPortrait(uint32_t seed)
{
    // The odd multiplier, modulo 2^32, gives every seed its own starting state. Seed 0 starts at
    // 12345; its first draw is 342300, and 342300 % 6 = 0 picks the first background.
    Dice dice { seed * 2654435761u + 12345u };
    Canvas c;
    c.background(dice.pick(kBackgrounds));
    const Rgb skin = dice.pick(kSkins);
    const Rgb hair = dice.pick(kHair);
    const Rgb clothes = dice.pick(kClothes);
    const int hairStyle = int(dice.next() % 4); // short, long, bald with a rim, curly
    const bool glasses = dice.next() % 3 == 0;
    // A whole number from 76 to 84, so the int casts below lose nothing.
    const double headX = 80 + double(dice.next() % 9) - 4;

    if (hairStyle == 1) // long hair falls behind the shoulders
        c.ellipse(headX, 100, 44, 62, hair, 70, 150);
    c.ellipse(80, 205, 70, 52, clothes);                 // shoulders
    c.rect(int(headX) - 14, 118, int(headX) + 14, 160, darker(skin, 0.92)); // neck
    c.ellipse(headX, 160, 20, 10, darker(clothes, 0.8), 150, 200); // collar shadow
    c.ellipse(headX, 92, 36, 44, skin);                  // head
    c.ellipse(headX - 36, 96, 6, 10, darker(skin, 0.95)); // ears
    c.ellipse(headX + 36, 96, 6, 10, darker(skin, 0.95));
    switch (hairStyle) {
    // The lower limit keeps the hair on the skull, clear of the eyes at 92.
    case 0: c.ellipse(headX, 70, 38, 28, hair, 0, 72); break;
    case 1: c.ellipse(headX, 72, 40, 32, hair, 0, 76); break;
    case 2: c.ellipse(headX - 34, 84, 6, 16, hair); c.ellipse(headX + 34, 84, 6, 16, hair); break;
    default:
        // Nine overlapping curls from headX - 32 to headX + 32, alternating between heights 56 and
        // 62.
        for (int i = 0; i < 9; ++i)
            c.ellipse(headX - 32 + i * 8, 56 + (i % 2) * 6, 11, 11, hair);
        break;
    }
    const Rgb eye { 40, 34, 30 };
    c.ellipse(headX - 13, 92, 3.5, 3.5, eye);
    c.ellipse(headX + 13, 92, 3.5, 3.5, eye);
    if (glasses) {
        const Rgb frame { 30, 30, 30 };
        for (int side : { -1, 1 }) {
            c.ellipse(headX + side * 13, 92, 10, 8, frame);
            // Skin over the dark ellipse leaves a ring two pixels wide but hides the eye, which is
            // therefore drawn again.
            c.ellipse(headX + side * 13, 92, 8, 6, darker(skin, 1.0));
            c.ellipse(headX + side * 13, 92, 3.5, 3.5, eye);
        }
        // The bridge spans the gap between the rings, whose inner edges lie at headX - 3 and headX
        // + 3.
        c.rect(int(headX) - 3, 91, int(headX) + 3, 93, frame);
    }
    c.ellipse(headX, 104, 3, 5, darker(skin, 0.85));     // nose
    // Starting at the ellipse's centre row leaves just its lower half, curved like a smile.
    c.ellipse(headX, 116, 10, 4, { 170, 80, 80 }, 116, 130); // smile
    return c.png();
}

} // namespace kelvra::example
