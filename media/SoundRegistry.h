#pragma once
// Every loaded SoundEffect, in load order: at most 999. The frame steps them once per frame and
// unloads them all when the window goes.
//
// Implemented: [x] init opens the sound output; without one the program runs silently and says so
//                  once in the debug log  [x] update, stop, level and enabled flag for all
//              [x] a device lost while playing (a headset unplugged) stops the sound and is
//                  reported once; the program goes on
//
// UI thread only. Entries point at sounds their owners keep (see SoundEffect.h).

#include <cstdint>

namespace kelvra {

class SoundEffect;

class SoundRegistry {
public:
    static constexpr int kCapacity = 999;

    // Empties the table and takes a hold on the sound output (once; again after freeAll).
    static void init();
    // Unloads every sound, the last registered first, and lets go of the output.
    static void freeAll();
    // Each sound's update, from the last to the first, so that a sound leaving the registry at
    // the end of its fade does not disturb the walk.
    static void updateAll();
    static void stopAll();
    static void setVolumeAll(int32_t hundredthsOfDb);
    // The "effects_enabled" switch applied to every sound.
    static void setEnabledAll(int flag);
    static SoundEffect* first();
    static SoundEffect* next();
    static int count();
    // Whether a registered sound is fading (its fade steps with the frames).
    static bool anyFading();
    // Whether init found a sound output.
    static bool hasOutput();

private:
    friend class SoundEffect;
    static bool add(SoundEffect* sound);   // false when full
    static void remove(SoundEffect* sound);
    static bool contains(const SoundEffect* sound);
    // Logs, once per process, that there is no sound output.
    static void noteNoOutput();
};

} // namespace kelvra
