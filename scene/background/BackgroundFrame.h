#pragma once
// What every background draw runs inside: the 2D overlay projection over the viewport (pixels,
// origin top-left, y down), depth writes, depth test, texturing, lighting, face culling, alpha
// test and blending off, smooth shading. The destructor puts the matrices and every piece of
// state back as the caller had it.
#include "media/Overlay2D.h"

namespace kelvra {

class BackgroundFrame {
public:
    BackgroundFrame();
    ~BackgroundFrame();
    BackgroundFrame(const BackgroundFrame&) = delete;
    BackgroundFrame& operator=(const BackgroundFrame&) = delete;

    int width() const { return m_overlay.viewportWidth(); }
    int height() const { return m_overlay.viewportHeight(); }
    // The window's viewport: x, y, width, height.
    const int* viewport() const { return m_overlay.viewport; }
    // Back to the overlay projection (after a draw that set its own).
    void overlayProjection() const;

private:
    Overlay2D m_overlay;
};

} // namespace kelvra
