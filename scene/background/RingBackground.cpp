/*
 * Turns the background table into one scrolling picture and a list of ring bands, and runs the
 * clock they are shown by. Loading rebuilds everything and sets the clock to 0, updating moves the
 * clock and the picture, and drawing lays the bands over the picture in table order. Bands keep no
 * time of their own: their weight is worked out from the shared clock at each draw.
 */
#include "scene/background/RingBackground.h"

#include "core/BackTable.h"
#include "core/GlobalParam.h"
#include "scene/background/BackgroundFrame.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace kelvra {

void RingBackground::load()
{
    loadFrom(globalParam.backTable);
}

void RingBackground::loadFrom(const BackTable& table)
{
    m_bands.clear();
    m_t = 0.0;
    // A fresh layer also forgets the old texture, its offset and that loading was tried, so the
    // new file gets its turn.
    m_picture = PictureLayer();
    m_picture.setFile(table.pictures[0]);
    // A table speed of 100 becomes 0.001 per hundredth of a second, a tenth of the picture each
    // second.
    m_picture.setSpeed(table.pairs[0].x / 100000.0, table.pairs[0].y / 100000.0);
    m_cycle = std::max(0, table.circles[0].v[0]);
    m_fade = std::max(0, table.circles[0].v[1]);
    m_fadeType = table.circles[0].v[2];
    // Rings 1, 2, ... until a radius or a colour count of 0.
    const int last = std::min(kBackgroundListLimit, BackTable::kCircles - 1);
    for (int i = 1; i <= last; ++i) {
        const int32_t* c = table.circles[i].v;
        if (c[0] == 0 || c[1] == 0)
            break;
        RingBand band;
        band.setSides(c[4]);
        band.radius = c[0] / 100.0;
        band.start = c[2];
        band.duration = c[3];
        // A ring beyond the pairs keeps the band's default centre.
        if (i < BackTable::kPairs) {
            band.x = table.pairs[i].x / 100.0;
            band.y = table.pairs[i].y / 100.0;
        }
        // Each ring has room for three colours.
        band.colourCount = std::clamp(int(c[1]), 0, 3);
        for (int k = 0; k < band.colourCount; ++k)
            for (int j = 0; j < 3; ++j)
                band.colours[size_t(k)][size_t(j)] = std::clamp(table.colors[3 * i + k][j], 0, 255) / 255.0;
        m_bands.push_back(band);
    }
}

void RingBackground::update(double f)
{
    if (f <= 0.0)
        return;
    m_t += 100.0 / f;
    // fmod also copes with a frame longer than a whole cycle; with no cycle the clock just runs
    // on.
    if (m_cycle > 0.0 && m_t >= m_cycle)
        m_t = std::fmod(m_t, m_cycle);
    m_picture.scroll(f);
}

void RingBackground::draw()
{
    BackgroundFrame frame;
    const int w = frame.width(), h = frame.height();
    if (w <= 0 || h <= 0)
        return;
    glEnable(GL_TEXTURE_2D);
    glColor3d(1.0, 1.0, 1.0);
    m_picture.draw(0, 0, w, h);
    glDisable(GL_TEXTURE_2D);
    for (const RingBand& band : m_bands) {
        const double e = RingBand::weight(m_t, band.start, band.duration, m_fade, m_cycle);
        if (e != 0.0)
            band.draw(e, m_fadeType, w, h);
    }
}

} // namespace kelvra
