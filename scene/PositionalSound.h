#pragma once
// A scene sound whose loudness follows the camera: nearer the front of the table (camera z 10)
// it plays at its level offset, further back it grows quieter. The offset is the effective one
// (del -12 dB, scroll +10 dB, slider release -8 dB).
//
// The rule can ask for more than full level (offset +1000 while the camera is within 12 units
// of z 10); such a level is clamped to full (0) instead of being refused, so a scroll sound is
// never stuck at a stale level.
#include "scene/SceneSound.h"

#include <cstdint>
#include <memory>

namespace kelvra {

class PositionalSound {
public:
    PositionalSound(int32_t levelOffset, std::unique_ptr<SceneSound> voice)
        : m_offset(levelOffset), m_voice(std::move(voice))
    {
    }

    // offset - trunc(|10 - camera z| * 5000 / 60), in hundredths of a decibel, unclamped.
    static int32_t volumeRule(int32_t levelOffset, double cameraZ);
    // The rule clamped to -10000..0.
    static int32_t clampedVolume(int32_t levelOffset, double cameraZ);

    int load(const std::string& path, int32_t id) { return m_voice ? m_voice->load(path, id) : 0; }
    int play(int loop) { return m_voice ? m_voice->play(loop) : 0; }
    void setEnabled(int flag)
    {
        if (m_voice)
            m_voice->setEnabled(flag);
    }
    // The per-frame update: sets the volume for the camera's current z.
    void update();

    int32_t levelOffset() const { return m_offset; }
    SceneSound* voice() const { return m_voice.get(); }

private:
    int32_t m_offset;
    std::unique_ptr<SceneSound> m_voice;
};

} // namespace kelvra
