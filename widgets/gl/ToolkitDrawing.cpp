/*
 * Keeps one painter and one font set as function-local statics, built on first use, and points the
 * toolkit's global slots at them. Installing sets the painter's two hooks before publishing it.
 */
#include "widgets/gl/ToolkitDrawing.h"

#include "widgets/Painter.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/gl/Font2DToolkitFonts.h"
#include "widgets/gl/GlPainter.h"

namespace kelvra {

namespace {
Font2DToolkitFonts& fonts()
{
    static Font2DToolkitFonts f;
    return f;
}
} // namespace

GlPainter& toolkitGlPainter()
{
    static GlPainter p;
    return p;
}

void installToolkitDrawing(std::function<void(double depth)> twoDMode, std::function<void()> sceneProjection)
{
    toolkitGlPainter().setTwoDMode(std::move(twoDMode));
    toolkitGlPainter().setSceneProjection(std::move(sceneProjection));
    setPainter(&toolkitGlPainter());
    setToolkitFonts(&fonts());
}

void removeToolkitDrawing()
{
    // The slots are emptied first, so the painter is no longer installed when its hooks are
    // cleared.
    setPainter(nullptr);
    setToolkitFonts(nullptr);
    toolkitGlPainter().setTwoDMode({});
    toolkitGlPainter().setSceneProjection({});
}

} // namespace kelvra
