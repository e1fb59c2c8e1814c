#pragma once
// Drawing as the toolkit sees it: the 2D pass over the scene and the primitives windows draw
// with. Every coordinate here is in main-window pixels (windows convert their own coordinates
// before calling). Colours are 0..255 with alpha -1 meaning opaque, unless named ...F (0..1).
//
// The frame's GL painter implements it over its drawing primitives and fonts. RecordingPainter
// (RecordingPainter.h) logs every call instead, so drawing rules are checked without a display.
//
// Implemented: [x] 2D mode and depth  [x] fills, frames, lines, points, circles  [x] text
//              [x] pictures from files and from memory

#include "core/Rect.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra {

// A picture file the painter has prepared for drawing; 0 means none (missing or undecodable).
using PictureHandle = int;

struct Rgba {
    int r { 0 };
    int g { 0 };
    int b { 0 };
    int a { -1 };
    bool operator==(const Rgba&) const = default;
};

enum class TextDepth {
    // Neither tests nor writes depth: fills drawn later at the same depth cover it.
    Overlay,
    // Tests and writes depth (inked pixels only): fills drawn later at the same depth leave it visible.
    Printed,
};

class Painter {
public:
    virtual ~Painter() = default;

    // Orthographic main-window pixels, y down, integer coordinates on pixel centres, at the depth
    // (larger is nearer). Lighting off while the toolkit draws.
    virtual void begin2D(double depth) = 0;
    virtual void setLighting(bool on) = 0;
    // Gives the projection back to the scene after the pass.
    virtual void restoreSceneProjection() = 0;

    virtual void fillRect(const Rect& r, Rgba c) = 0;
    virtual void fillRectF(const Rect& r, double red, double green, double blue, double alpha) = 0;
    virtual void frame(const Rect& r, Rgba c) = 0;
    virtual void frame3D(const Rect& r, Rgba light, Rgba dark) = 0;
    virtual void gradientRect(const Rect& r, Rgba top, Rgba bottom) = 0;
    virtual void roundRect(const Rect& r, double radius, bool filled, Rgba c) = 0;
    virtual void circle(double cx, double cy, double radius, Rgba c, bool filled) = 0;
    virtual void point(double x, double y, Rgba c) = 0;
    virtual void line(double x1, double y1, double x2, double y2, Rgba c) = 0;
    virtual void lineF(double x1, double y1, double x2, double y2, double red, double green, double blue, double alpha) = 0;
    // A UTF-8 run in the current font (ToolkitFonts) with its baseline starting at (x, y). The
    // text is drawn as it stands; it is never a format.
    virtual void text(double x, double y, std::string_view utf8, Rgba c, TextDepth depth) = 0;

    // Pictures: a file (full path) prepared once, then drawn by handle. The same name gives the
    // same handle. A painter without pictures answers 0 and draws none.
    virtual PictureHandle loadPicture(const std::string& fileName)
    {
        (void)fileName;
        return 0;
    }
    // A picture decoded from bytes in memory (a record's picture), prepared under `name` as a
    // file would be and dropped the same way; drawn smoothed when it is scaled. A name loaded
    // before answers its handle without decoding again.
    virtual PictureHandle loadPictureData(const std::string& name, const uint8_t* data, size_t size)
    {
        (void)name, (void)data, (void)size;
        return 0;
    }
    // False (and 0 x 0) for handle 0.
    virtual bool pictureSize(PictureHandle handle, int& width, int& height)
    {
        (void)handle;
        width = height = 0;
        return false;
    }
    // Forgets a picture file prepared before (its handle then draws nothing), so a file that
    // changes or goes away is read afresh the next time it is loaded.
    virtual void dropPicture(const std::string& fileName) { (void)fileName; }
    // The picture stretched into r, its colours multiplied by (red, green, blue) in 0..1, blended
    // with alpha 1..255 (0 opaque).
    virtual void picture(const Rect& r, PictureHandle handle, double red, double green, double blue, int alpha)
    {
        (void)r, (void)handle, (void)red, (void)green, (void)blue, (void)alpha;
    }
};

// Draws nothing; the toolkit's painter until the frame installs one.
class NullPainter : public Painter {
public:
    void begin2D(double) override { }
    void setLighting(bool) override { }
    void restoreSceneProjection() override { }
    void fillRect(const Rect&, Rgba) override { }
    void fillRectF(const Rect&, double, double, double, double) override { }
    void frame(const Rect&, Rgba) override { }
    void frame3D(const Rect&, Rgba, Rgba) override { }
    void gradientRect(const Rect&, Rgba, Rgba) override { }
    void roundRect(const Rect&, double, bool, Rgba) override { }
    void circle(double, double, double, Rgba, bool) override { }
    void point(double, double, Rgba) override { }
    void line(double, double, double, double, Rgba) override { }
    void lineF(double, double, double, double, double, double, double, double) override { }
    void text(double, double, std::string_view, Rgba, TextDepth) override { }
};

Painter& painter();
// Installs the painter (not owned); null goes back to drawing nothing.
void setPainter(Painter* p);

} // namespace kelvra
