#pragma once
// The ring background (Back_Table type 4): one picture over the whole window, scrolling by
// "speed_x" and "speed_y", and over it bands of concentric colour rings, each shown on a timeline
// of "cycle_duration" hundredths of a second from its start for its duration, faded over
// "fade_time" (by thickness with "fade_type" non-zero, ring by ring from the centre out with 0).
//
// Implemented: [x] picture, bands as circles or polygons, both fade types
#include "scene/background/PictureLayer.h"
#include "scene/background/RingBand.h"
#include "scene/background/SceneBackground.h"

#include <vector>

namespace kelvra {

struct BackTable;

class RingBackground : public SceneBackground {
public:
    void draw() override;
    void update(double frameFactor) override;
    void load() override;
    void loadFrom(const BackTable& table);

    double time() const { return m_t; }
    void setTime(double t) { m_t = t; }
    double cycle() const { return m_cycle; }
    double fade() const { return m_fade; }
    int fadeType() const { return m_fadeType; }
    PictureLayer& picture() { return m_picture; }
    const std::vector<RingBand>& bands() const { return m_bands; }

private:
    PictureLayer m_picture;
    std::vector<RingBand> m_bands;
    double m_t { 0.0 };
    double m_cycle { 0.0 };
    double m_fade { 0.0 };
    int m_fadeType { 0 };
};

} // namespace kelvra
