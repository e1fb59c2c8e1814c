#pragma once
// Where the soft part of a background is drawn at a fraction of the window's resolution: the
// pictures and light beams of a layered background are blurred light and cloud, so drawing them
// into a viewport a divisor smaller on each side, copying that into a texture and stretching it
// over the window (one opaque pass, filtered) shows the same picture for a fraction of the cost.
// In software rendering (llvmpipe) the pictures and beams drawn straight in cost a quarter to a
// third of the frame; in the canvas they cost a ninth of that, and the frame pays the one
// stretched pass.
//
// The small viewport sits at the window viewport's own origin, in the back buffer the frame has
// just cleared, and is cleared again after the copy. Only the part of the window the pictures and
// beams reach is copied and stretched: where they leave the window bare, the frame's clear colour
// stays and costs nothing. A copy can be shown again in later frames (the background drifts
// slowly), as long as the viewport is the same.
//
// GL state: begin sets the small viewport and nothing else; capture copies, clears the small
// viewport to the clear colour (through the scissor box), puts the viewport back and shows;
// show draws the picture (texturing on, blending off, white). Both leave texturing on, blending
// and the scissor test off, the scissor box and the texture binding changed, for the background
// frame to put back.
#include "scene/background/PictureLayer.h"

#include <GL/gl.h>

namespace kelvra {

class BackgroundCanvas {
public:
    BackgroundCanvas() = default;
    ~BackgroundCanvas();
    BackgroundCanvas(const BackgroundCanvas&) = delete;
    BackgroundCanvas& operator=(const BackgroundCanvas&) = delete;

    // Whether the window's viewport and divisor can use a canvas (divisor above 1, a window that
    // is not multisampled: the antialiasing option's window cannot be copied from).
    static bool usable(const int viewport[4], int divisor);
    // viewport: x, y, width, height of the window's viewport. Answers false when there is no
    // texture to draw into: draw straight into the window then.
    bool begin(const int viewport[4], int divisor);
    // width x height: the window's size in the overlay's coordinates; `painted`: the part of the
    // window (overlay coordinates) the drawing reached.
    void capture(int width, int height, const PixelRect& painted);
    // The last capture, stretched over the window again.
    void show(int width, int height) const;
    // Whether a capture stands for this viewport and divisor.
    bool holds(const int viewport[4], int divisor) const;
    void forget() { m_captured = false; }

private:
    GLuint m_texture { 0 };
    int m_textureWidth { 0 };
    int m_textureHeight { 0 };
    int m_viewport[4] {};
    int m_divisor { 0 };
    int m_width { 0 };
    int m_height { 0 };
    // The captured part in canvas pixels: columns c0..c1, rows r0..r1 from the top.
    int m_c0 { 0 }, m_c1 { 0 }, m_r0 { 0 }, m_r1 { 0 };
    bool m_captured { false };
};

} // namespace kelvra
