#pragma once
// A short sound (a click, a card's whoosh, the intro): a WAV file loaded whole into the sound
// output, played once or looping, at a level in hundredths of a decibel, with fades over frames.
//
// Implemented: [x] load, play, loop, stop, position, enabled flag
//              [x] level -10000 (silent) .. 0 (full); a level above 0 is refused and the level
//                  stays; one below -10000 is silence
//              [x] fade out / fade in per frame through the frame factor, with an end action
//              [ ] panning and frequency changes (nothing in Kelvra uses them)
//
// Ownership: the owner of a SoundEffect keeps it (a scene holds its ten sounds); the registry
// only points at the loaded ones, and the destructor takes a sound out of it. A fade that ends
// by "deleting" the sound (end mode 1) stops and unloads it: it leaves the registry and its
// output, and the owner's object stays valid (play answers 0 until it is loaded again). In the
// same way SoundRegistry::freeAll unloads every sound and deletes none.
//
// UI thread only.

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kelvra {

class SoundEffect {
public:
    // What a finished fade does.
    enum EndMode : int32_t { kEndNothing = 0, kEndUnload = 1, kEndStop = 2 };
    static constexpr int32_t kSilent = -10000;

    SoundEffect() = default;
    // The level offset subclasses read when they compute their own volume: the negated argument.
    explicit SoundEffect(int32_t levelOffset) : m_levelOffset(-levelOffset) { }
    virtual ~SoundEffect();
    SoundEffect(const SoundEffect&) = delete;
    SoundEffect& operator=(const SoundEffect&) = delete;

    // Loads the WAV file and enters the sound in the registry. 1, or 0 when the registry is full
    // (nothing changes then), the file is refused or there is no sound output (the sound is then
    // unloaded and unregistered). Each outcome but a full registry or a missing device writes
    // one line to the debug log.
    int load(const std::string& path, int32_t id);
    // Plays from the start. 1, or 0 when disabled (a playing sound goes on) or not loaded.
    int play(int loop);
    // Stops and rewinds. 1, or 0 when not loaded.
    int stop();
    // 1, or 0 when not loaded or the level is above 0 (the level stays).
    int setVolume(int32_t hundredthsOfDb);
    int getVolume(int32_t& out) const;
    int getPosition(int64_t& out) const;
    int setPosition(int64_t byteOffset);
    void setEnabled(int flag) { m_enabled = flag; }

    // Fades from the current level by speed (0 or less: 0.01) each frame; endMode says what
    // happens at silence (fade out) or full level (fade in). Nothing without a sound, or while the
    // same fade runs.
    void fadeOut(double speed, int32_t endMode);
    void fadeIn(double speed, int32_t endMode);
    int isFading() const { return m_fadingOut || m_fadingIn; }
    // Loads the sound again from its file under its id, in place (the object and its class stay).
    // 1, or 0 when it was not loaded or the reload failed.
    int recreate();

    // One step of a running fade: the level moves by speed / 10 x (105 - frame factor) x 10000
    // and the end action runs when it arrives.
    virtual void fadeOutStep();
    virtual void fadeInStep();
    // Called once per frame by SoundRegistry::updateAll: runs a fade step. Subclasses that set
    // their own volume override it.
    virtual void update();

    int32_t id() const { return m_id; }
    const std::string& path() const { return m_path; }
    int enabled() const { return m_enabled; }
    int32_t levelOffset() const { return m_levelOffset; }
    double level() const { return m_level; }
    bool isLoaded() const { return m_clip != nullptr; }
    bool isPlaying() const;

protected:
    // Stops and unloads the sound and takes it out of the registry.
    void unload();

private:
    friend class SoundRegistry;
    double fadeStepSize() const;
    void endFade();

    int32_t m_fadingOut { 0 };
    int32_t m_fadingIn { 0 };
    int32_t m_endMode { kEndNothing };
    double m_level { 0.0 };
    double m_fadeSpeed { 1.0 };
    int32_t m_enabled { 1 };
    std::unique_ptr<platform::audio::AudioClip> m_clip;
    int32_t m_volume { 0 }; // the clip's level in hundredths of a decibel
    int32_t m_id { 0 };
    std::string m_path;
    int32_t m_levelOffset { 0 };
};

} // namespace kelvra
