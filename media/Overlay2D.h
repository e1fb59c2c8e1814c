#pragma once
// Drawing in window pixels over a 3D picture: begin() keeps the current 3D matrices and viewport
// and sets a pixel projection over the viewport (origin top-left, y down); end() puts the 3D
// matrices back. The intro, the scene backgrounds and the lens flare use it.
//
// GL state: begin pushes the projection and modelview stacks (one entry each) and leaves the
// modelview matrix current; end pops both and leaves the modelview matrix current. Nothing else
// is changed. UI thread only, with the GL context current.

#include <cstdint>

namespace kelvra {

struct Overlay2D {
    double modelview[16] {};
    double projection[16] {};
    int32_t viewport[4] {};   // x, y, width, height

    // Reads the current modelview and projection matrices and the viewport.
    void save();
    void begin();
    void end();
    int viewportWidth() const { return viewport[2]; }
    int viewportHeight() const { return viewport[3]; }
};

} // namespace kelvra
