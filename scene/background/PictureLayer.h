#pragma once
// One picture of a scene background: a texture that scrolls (its offset kept in 0..1 on each
// axis), placed in the window by its size and alignment, and shown on a timeline that fades it in
// and out. Times are hundredths of a second.
//
// Placement in a window W x H, with sx, sy the size fractions and a = picture width / height:
// both 0 fills the window; sx alone gives width trunc(sx W) and the height that keeps a; sy
// alone gives height trunc(sy H) and the width that keeps a; both give trunc(sx W) x trunc(sy H).
// Alignment 0 puts the picture at the start of its axis, 1 in the middle, 2 at the end.
//
// The picture is decoded at its first draw (".png" with alpha, anything else without) and tried
// once: a file that does not decode, or a picture 0 pixels high, is never drawn.
//
// GL state (draw): expects the background frame (scene/background/BackgroundFrame.h) with
// texturing on; binds its texture, sets its filters (bilinear) and wrap modes (repeat on an axis that scrolls, clamped
// on one that does not, so a still picture's edges do not bleed into each other) and draws one
// triangle strip in the current colour; the texture matrix is put back.
#include <memory>
#include <string>

namespace kelvra {

class GLSmartTexture;

// A rectangle in window pixels, x0 < x1, y0 < y1 (y down).
struct PixelRect {
    int x0 { 0 }, y0 { 0 }, x1 { 0 }, y1 { 0 };
};

class PictureLayer {
public:
    PictureLayer() = default;
    ~PictureLayer();
    PictureLayer(PictureLayer&&) noexcept;
    PictureLayer& operator=(PictureLayer&&) noexcept;

    void setFile(std::string path) { m_file = std::move(path); }
    // Texture scroll per hundredth of a second.
    void setSpeed(double x, double y) { m_speedX = x, m_speedY = y; }
    void setSize(double x, double y) { m_sizeX = x, m_sizeY = y; }
    void setAlign(int x, int y) { m_alignX = x, m_alignY = y; }
    void setTimeline(double duration, double fade, double start) { m_duration = duration, m_fade = fade, m_start = start; }

    // One frame's scroll at frame factor f.
    void scroll(double frameFactor);
    // Its opacity at time t of a timeline of length `cycle`; 0 while it is not shown.
    double weight(double t, double cycle) const { return timelineWeight(t, m_duration, m_fade, m_start, cycle); }
    // Draws into a window of width x height whose top-left corner is (left, top).
    void draw(int left, int top, int width, int height);
    // Where a draw into that window would put the picture; false when it would draw nothing.
    bool placed(int left, int top, int width, int height, PixelRect& out);

    const std::string& file() const { return m_file; }
    double offsetX() const { return m_offsetX; }
    double offsetY() const { return m_offsetY; }
    // Whether a draw found a picture to show (false before the first draw).
    bool drawable() const;

    // The weight of a layer (duration D, fade F, start S) at t on a timeline of length C: 1 when
    // D or C is 0; else the layer runs from s0 = S - F/2 to e = S + D + F/2 (t moved by one cycle
    // when it lies before s0 or after e), rising over its first F and falling over its last F.
    static double timelineWeight(double t, double duration, double fade, double start, double cycle);
    // The offset after a step, kept in 0..1.
    static double scrolled(double offset, double step);
    // Where a picture of aspect a (width / height, > 0) goes in a window W x H.
    static PixelRect placement(int windowWidth, int windowHeight, double sizeX, double sizeY, double aspect,
                               int alignX, int alignY);

private:
    bool ready();

    std::string m_file;
    std::shared_ptr<GLSmartTexture> m_texture;
    bool m_tried { false };
    double m_offsetX { 0.0 }, m_offsetY { 0.0 };
    double m_speedX { 0.0 }, m_speedY { 0.0 };
    double m_sizeX { 1.0 }, m_sizeY { 1.0 };
    int m_alignX { 1 }, m_alignY { 1 };
    double m_duration { 0.0 }, m_fade { 0.0 }, m_start { 0.0 };
};

// Loads a background picture once (".png" with alpha); null when it does not decode.
std::shared_ptr<GLSmartTexture> loadBackgroundPicture(const std::string& path);
// Plain bilinear filtering for the bound background picture: its pictures are soft and drawn
// about their own size or larger, where mipmaps add nothing but cost (in software rendering a
// trilinear full-window layer costs about twice a bilinear one).
void useSoftFiltering();

} // namespace kelvra
