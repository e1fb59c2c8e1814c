#pragma once
// Where the soft part of a background is drawn at a fraction of the window's resolution: the
// pictures and light beams of a layered background are blurred light and cloud, so drawing them
// into a viewport a divisor smaller on each side, copying that into a texture and stretching it
// over the window (one opaque pass, filtered) shows the same picture for a fraction of the cost.
// In software rendering that is the difference between the background taking a third of the
// frame and a small part of it.
//
// The small viewport sits at the window viewport's own origin, in the back buffer the frame has
// just cleared; the stretched picture covers it again before anything else is drawn there.
//
// GL state: begin sets the small viewport and nothing else; end copies, puts the viewport back,
// draws the picture (texturing on, blending off, white) and leaves texturing on, blending off and
// its texture bound for the background frame to put back.
#include <GL/gl.h>

namespace kelvra {

class BackgroundCanvas {
public:
    BackgroundCanvas() = default;
    ~BackgroundCanvas();
    BackgroundCanvas(const BackgroundCanvas&) = delete;
    BackgroundCanvas& operator=(const BackgroundCanvas&) = delete;

    // viewport: x, y, width, height of the window's viewport. Answers false when the canvas
    // cannot be used (divisor 1, a multisampled window, no texture): draw straight into the
    // window then.
    bool begin(const int viewport[4], int divisor);
    // width x height: the window's size in the overlay's coordinates.
    void end(int width, int height);

private:
    GLuint m_texture { 0 };
    int m_textureWidth { 0 };
    int m_textureHeight { 0 };
    int m_viewport[4] {};
    int m_width { 0 };
    int m_height { 0 };
};

} // namespace kelvra
