#pragma once
// Makes the toolkit draw for real in a program with a GL window: installs one GlPainter and the
// Font2D-backed toolkit fonts for the life of the program. The fonts and drawing primitives
// themselves (Font2D::createAll, GLDraw::init) belong to whoever owns the GL context.

#include <functional>

namespace kelvra {

class GlPainter;

// `twoDMode` sets up the 2D mode at a depth (the frame's, with the viewport on its client area;
// empty: the painter's own over the whole client area); `sceneProjection` runs after each
// toolkit pass has given the scene its matrices back (the frame's scene projection). Either may
// be empty.
void installToolkitDrawing(std::function<void(double depth)> twoDMode = {}, std::function<void()> sceneProjection = {});
// Back to drawing nothing and fixed-width metrics.
void removeToolkitDrawing();
GlPainter& toolkitGlPainter();

} // namespace kelvra
