#pragma once
// A record-scene sound played through the sound layer: a SoundEffect (media/SoundEffect.h)
// answering the scene's four calls. The sound registry steps it each frame like any other.
//
// A sound file that is missing or refused leaves the voice unloaded: SoundEffect writes the
// reason to the debug log, load answers 0 and play stays silent, so a pack without one of its
// sounds still runs.
#include "media/SoundEffect.h"
#include "scene/SceneSound.h"

namespace kelvra {

class SoundEffectVoice : public SceneSound {
public:
    int load(const std::string& path, int32_t id) override { return m_sound.load(path, id); }
    int play(int loop) override { return m_sound.play(loop); }
    void setEnabled(int flag) override { m_sound.setEnabled(flag); }
    int setVolume(int32_t hundredthsOfDb) override { return m_sound.setVolume(hundredthsOfDb); }
    const SoundEffect& sound() const { return m_sound; }

private:
    SoundEffect m_sound;
};

} // namespace kelvra
