#pragma once
// The layered background (Back_Table types 1 and 2): picture layers on a timeline of
// "cycle_time" hundredths of a second, each faded in and out by its own start, duration and fade
// time and scrolling by its own speed; sine-wave lines over them; light beams over everything,
// swinging between their angles. Drawn in that order over a window 4 pixels larger than the
// viewport on every side but the top-left (so a scrolled or centred picture never shows an edge).
//
// The pictures and beams are soft light, so they are drawn at a third of the window's resolution
// on each side and stretched over it (scene/background/BackgroundCanvas.h); the wave lines, thin
// and sharp, are then drawn over them at full resolution. As they drift slowly, the pictures and
// beams are drawn anew every third frame (every third animation step) and the copy is shown in
// between; the lines move every frame. With a divisor of 1 everything is drawn straight into the
// window, every frame, in the order above.
//
// Implemented: [x] layers with timeline, scroll, size and alignment  [x] wave lines
//              [x] light beams (Bezier patches, eased swing, additive)
//              [x] the reduced-resolution canvas for pictures and beams
#include "scene/background/BackgroundCanvas.h"
#include "scene/background/LightBeam.h"
#include "scene/background/PictureLayer.h"
#include "scene/background/SceneBackground.h"
#include "scene/background/WaveLine.h"

#include <vector>

namespace kelvra {

struct BackTable;

class LayeredBackground : public SceneBackground {
public:
    void draw() override;
    void update(double frameFactor) override;
    void load() override;
    // The same from a table other than the configuration's.
    void loadFrom(const BackTable& table);

    double time() const { return m_t; }
    void setTime(double t)
    {
        m_t = t;
        m_updatesSinceCapture = kCaptureEvery;
    }
    double cycle() const { return m_cycle; }
    std::vector<PictureLayer>& layers() { return m_layers; }
    std::vector<WaveLine>& waves() { return m_waves; }
    std::vector<LightBeam>& beams() { return m_beams; }

    // How much smaller, on each side, the pictures and beams are drawn (1: at full resolution).
    static void setResolutionDivisor(int divisor);
    static int resolutionDivisor();

private:
    // The part of the window the pictures and beams reach this frame.
    PixelRect paintedPart(int width, int height);
    void drawLayers(int width, int height);
    void drawBeams(int width, int height);
    void drawWaves(int width, int height);

    // Frames (animation steps) a canvas copy is shown before the pictures are drawn again.
    static constexpr int kCaptureEvery = 3;

    BackgroundCanvas m_canvas;
    int m_updatesSinceCapture { kCaptureEvery };
    std::vector<PictureLayer> m_layers;
    std::vector<WaveLine> m_waves;
    std::vector<LightBeam> m_beams;
    double m_t { 0.0 };
    double m_cycle { 0.0 };
};

} // namespace kelvra
