/*
 * Fills a background from a table, moves it with each update and draws it. One clock drives the
 * fading of the pictures, while scroll, wave and swing advance beside it. Each draw takes one of
 * three paths: straight into the window, a stored small copy shown again, or a fresh pass through
 * the canvas. The path depends on the viewport, the divisor and the number of updates since the
 * last capture, so loading must drop the old copy. The divisor is shared by all layered
 * backgrounds.
 */
#include "scene/background/LayeredBackground.h"

#include "core/BackTable.h"
#include "core/GlobalParam.h"
#include "scene/background/BackgroundFrame.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

int g_divisor = 3;

int listLength(int32_t count)
{
    return std::clamp(int(count), 0, kBackgroundListLimit);
}

void colourOf(const int32_t rgba[4], double out[4])
{
    // Out-of-range table values are limited before scaling: 300 becomes 1.0 and -5 becomes 0.0.
    for (int k = 0; k < 4; ++k)
        out[k] = std::clamp(rgba[k], 0, 255) / 255.0;
}

} // namespace

void LayeredBackground::load()
{
    loadFrom(globalParam.backTable);
}

// Replaces whatever was loaded before. Each of the three lists ends at its count or at its first
// blank entry (no bitmap, or frequency 0), so filled entries behind a blank one are not loaded.
void LayeredBackground::loadFrom(const BackTable& table)
{
    m_layers.clear();
    m_waves.clear();
    m_beams.clear();
    m_cycle = std::max(0, table.cycle_time);
    for (int i = 0; i < listLength(table.layerCount); ++i) {
        const BackTable::Layer& l = table.layers[i];
        if (l.bitmap.empty())
            break;
        PictureLayer layer;
        layer.setFile(l.bitmap);
        layer.setSpeed(l.speed_x / 100000.0, l.speed_y / 100000.0);
        // Sizes are fractions of the window; more than 16 windows is no picture anyone sees.
        layer.setSize(std::clamp(l.size_x / 100.0, -16.0, 16.0), std::clamp(l.size_y / 100.0, -16.0, 16.0));
        layer.setAlign(l.align_x, l.align_y);
        layer.setTimeline(l.duration, l.fade_time, l.fade_start);
        m_layers.push_back(std::move(layer));
    }
    for (int i = 0; i < listLength(table.lineCount); ++i) {
        const BackTable::SineLine& s = table.lines[i];
        if (s.freq == 0)
            break;
        double colour[4];
        colourOf(s.color, colour);
        WaveLine wave;
        wave.set(s.freq / 10.0, colour, s.vertical != 0, s.position / 100.0, s.amplitude / 100.0, s.linewidth / 100.0,
                 s.speed / 10000.0, s.type != 0);
        m_waves.push_back(wave);
    }
    for (int i = 0; i < listLength(table.reflectorCount); ++i) {
        const BackTable::Reflector& r = table.reflectors[i];
        if (r.bitmap.empty())
            break;
        LightBeam beam;
        // Both of the beam's sizes come from its x size: its y size is read but not used.
        beam.build(std::clamp(r.size_x / 100.0, -16.0, 16.0));
        beam.setFile(r.bitmap);
        double begin[4], end[4];
        colourOf(r.color_begin, begin);
        colourOf(r.color_end, end);
        beam.setColours(begin, end);
        beam.setSpeed(r.speed / 100000.0);
        beam.setAngles(r.angle_begin, r.angle_end);
        beam.setPosition(r.position_x / 100.0, r.position_y / 100.0);
        m_beams.push_back(std::move(beam));
    }
    m_t = 0.0;
    // The canvas checks only viewport and divisor, so without this the previous table's pictures
    // could still be shown.
    m_canvas.forget();
}

void LayeredBackground::update(double f)
{
    if (f <= 0.0)
        return;
    for (PictureLayer& layer : m_layers)
        layer.scroll(f);
    // Time is in hundredths of a second: a factor of 50 adds 2 per update. With a cycle of 1000,
    // 999 goes to 1001 and wraps to 1. A cycle of 0 is left out, as fmod by zero gives NaN.
    m_t += 100.0 / f;
    if (m_cycle != 0.0)
        m_t = std::fmod(m_t, m_cycle);
    // Counted here and not in draw, so repeated draws without an update keep showing the same
    // copy.
    ++m_updatesSinceCapture;
    for (WaveLine& wave : m_waves)
        wave.advance(f);
    for (LightBeam& beam : m_beams)
        beam.swing(f);
}

void LayeredBackground::setResolutionDivisor(int divisor)
{
    // Limited to 1..8. A changed value no longer matches the stored capture, so the next draw
    // makes a new one.
    g_divisor = std::clamp(divisor, 1, 8);
}

int LayeredBackground::resolutionDivisor()
{
    return g_divisor;
}

void LayeredBackground::draw()
{
    BackgroundFrame frame;
    const int w = frame.width(), h = frame.height();
    // An empty viewport would also make the beams' aspect a division by zero.
    if (w <= 0 || h <= 0)
        return;
    if (!BackgroundCanvas::usable(frame.viewport(), g_divisor)) {
        // Beams go last because drawBeams leaves its own projection set, and the waves are drawn
        // in the overlay's.
        drawLayers(w, h);
        drawWaves(w, h);
        drawBeams(w, h);
        return;
    }
    // The pictures and beams drift slowly: drawn and captured every few frames, shown again in
    // between; the lines move on every frame.
    if (m_canvas.holds(frame.viewport(), g_divisor) && m_updatesSinceCapture < kCaptureEvery) {
        m_canvas.show(w, h);
        drawWaves(w, h);
        return;
    }
    const PixelRect painted = paintedPart(w, h);
    // begin is tried only when there is something to copy. When it fails it has not touched the
    // viewport, so the straight drawing below still fills the window.
    if (painted.x1 <= painted.x0 || painted.y1 <= painted.y0 || !m_canvas.begin(frame.viewport(), g_divisor)) {
        drawLayers(w, h);
        drawWaves(w, h);
        drawBeams(w, h);
        return;
    }
    // The full window size is passed although the viewport is now small: the projection stays the
    // same and GL scales the result down, 1920 pixels to 640 at divisor 3.
    drawLayers(w, h);
    drawBeams(w, h);
    // capture also shows the copy, in overlay pixels, so the beams' projection must be gone first.
    frame.overlayProjection();
    m_canvas.capture(w, h, painted);
    // With one update per draw, counts 1 and 2 show the copy and count 3 draws it anew.
    m_updatesSinceCapture = 0;
    drawWaves(w, h);
}

PixelRect LayeredBackground::paintedPart(int w, int h)
{
    // Starts inside out, so the first added rectangle sets all four edges. If none is added it
    // stays that way, which draw reads as nothing painted.
    PixelRect all { w, h, 0, 0 };
    auto add = [&](const PixelRect& r) {
        if (r.x1 <= r.x0 || r.y1 <= r.y0)
            return;
        all.x0 = std::min(all.x0, r.x0);
        all.y0 = std::min(all.y0, r.y0);
        all.x1 = std::max(all.x1, r.x1);
        all.y1 = std::max(all.y1, r.y1);
    };
    for (PictureLayer& layer : m_layers) {
        PixelRect r;
        if (layer.weight(m_t, m_cycle) > 0.0 && layer.placed(-2, -2, w + 4, h + 4, r))
            add(r);
    }
    for (LightBeam& beam : m_beams)
        add(beam.bounds(w, h));
    // Layers are placed in a box that reaches past the window, so the union is cut back to it.
    all.x0 = std::max(all.x0, 0);
    all.y0 = std::max(all.y0, 0);
    all.x1 = std::min(all.x1, w);
    all.y1 = std::min(all.y1, h);
    return all;
}

void LayeredBackground::drawLayers(int w, int h)
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (PictureLayer& layer : m_layers) {
        const double a = layer.weight(m_t, m_cycle);
        // paintedPart leaves out the same layers by the same test; the two must agree, or a drawn
        // picture would be missing from the copied part.
        if (a <= 0.0)
            continue;
        glColor4d(1.0, 1.0, 1.0, a);
        layer.draw(-2, -2, w + 4, h + 4);
    }
    glDisable(GL_BLEND);
}

void LayeredBackground::drawWaves(int w, int h)
{
    if (m_waves.empty())
        return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const WaveLine& wave : m_waves)
        wave.draw(w, h);
    glDisable(GL_BLEND);
}

void LayeredBackground::drawBeams(int w, int h)
{
    if (m_beams.empty())
        return;
    glEnable(GL_TEXTURE_2D);
    // The beams' own projection: the window's height spans -1..1, its centre at 0.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A 1600 by 800 window gives x from -2 to 2, with y pointing up. LightBeam::bounds converts
    // from this same projection to pixels, so a change here needs one there.
    const double aspect = double(w) / double(h);
    gluOrtho2D(-aspect, aspect, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (LightBeam& beam : m_beams)
        beam.draw();
}

} // namespace kelvra
