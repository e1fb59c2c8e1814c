#pragma once
// The toolkit's fonts over the frame's 2D fonts: selection, widths and the height of 'a' come
// from Font2D, so what the toolkit lays out is what GlPainter draws. Font2D::createAll must have
// run (with the GL context current) before the toolkit measures; until then every width is 0.

#include "widgets/ToolkitFonts.h"

namespace kelvra {

class Font2DToolkitFonts : public ToolkitFonts {
public:
    void select(int sizeClass, int weight) override;
    int sizeClass() const override;
    int weight() const override;
    double charWidth(uint32_t codePoint) override;
    double charHeight() override;
};

} // namespace kelvra
