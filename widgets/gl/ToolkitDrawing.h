#pragma once
// Makes the toolkit draw for real in a program with a GL window: installs one GlPainter and the
// Font2D-backed toolkit fonts for the life of the program. The fonts and drawing primitives
// themselves (Font2D::createAll, GLDraw::init) belong to whoever owns the GL context.

#include <functional>

class GlPainter;

// `sceneProjection` runs after each toolkit pass has given the scene its matrices back (the
// frame's scene projection); it may be empty.
void installToolkitDrawing(std::function<void()> sceneProjection = {});
// Back to drawing nothing and fixed-width metrics.
void removeToolkitDrawing();
GlPainter& toolkitGlPainter();
