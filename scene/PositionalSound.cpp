/*
 * Lowers a scene sound's level with the camera's distance from z 10, once per update call.
 */
#include "scene/PositionalSound.h"

#include "frame/SceneState.h"

#include <algorithm>
#include <cmath>

namespace kelvra {

int32_t PositionalSound::volumeRule(int32_t levelOffset, double cameraZ)
{
    // 60 = |-50| + |10|: the camera's whole depth range.
    return levelOffset - int32_t(std::trunc(std::fabs(10.0 - cameraZ) * 5000.0 / 60.0));
}

// Offset 1000 at z -50 gives 1000 - 5000 = -4000; at z 10 it gives 1000, clamped to 0.
int32_t PositionalSound::clampedVolume(int32_t levelOffset, double cameraZ)
{
    return std::clamp(volumeRule(levelOffset, cameraZ), int32_t(-10000), int32_t(0));
}

void PositionalSound::update()
{
    if (m_voice)
        m_voice->setVolume(clampedVolume(m_offset, cameraTransform().z));
}

} // namespace kelvra
