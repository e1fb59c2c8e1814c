#pragma once
// What the record scene needs of one loaded sound. The scene is handed a factory that makes
// them; the sound layer's SoundEffect answers the same four calls.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kelvra {

class SceneSound {
public:
    virtual ~SceneSound() = default;
    // 1 when the WAV file was loaded under the id.
    virtual int load(const std::string& path, int32_t id) = 0;
    // Plays from the start when enabled; 1 when it played.
    virtual int play(int loop) = 0;
    virtual void setEnabled(int flag) = 0;
    // Hundredths of a decibel, -10000 (silent) .. 0 (full).
    virtual int setVolume(int32_t hundredthsOfDb) = 0;
};

using SceneSoundFactory = std::function<std::unique_ptr<SceneSound>()>;

} // namespace kelvra
