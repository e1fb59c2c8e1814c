// SoundEffect: a WAV sound in the output, its level and its fades.
#include "media/SoundEffect.h"

#include "core/DebugLog.h"
#include "core/GlobalParam.h"
#include "media/SoundRegistry.h"
#include "media/WaveFile.h"
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

// Twenty decibels are a factor of ten in amplitude, hence the 2000: -600 gives about 0.5 and -2000
// gives 0.1. The bottom of the scale is cut to exactly 0, where the formula would still leave
// 0.00001.
float gainOf(int32_t hundredthsOfDb)
{
    if (hundredthsOfDb <= SoundEffect::kSilent)
        return 0.0f;
    return float(std::pow(10.0, hundredthsOfDb / 2000.0));
}

} // namespace

SoundEffect::~SoundEffect()
{
    unload();
}

int SoundEffect::load(const std::string& path, int32_t id)
{
    m_path = path;
    if (SoundRegistry::count() >= SoundRegistry::kCapacity)
        return 0;
    // The old clip goes but the registry entry stays for now, so a sound loaded a second time
    // keeps its place in the table.
    m_clip.reset();

    auto fail = [&] {
        unload();
        return 0;
    };
    // Without an output every sound stays silent; SoundRegistry says so once.
    if (!platform::audio::acquireDevice()) {
        SoundRegistry::noteNoOutput();
        return fail();
    }
    // Declared only after the device was acquired, so each return below releases it exactly once
    // and a refused acquire releases nothing.
    struct DeviceHold {
        ~DeviceHold() { platform::audio::releaseDevice(); }
    } hold;

    WaveSound wave;
    WaveError error = readWaveFile(path, wave);
    if (error != WaveError::None) {
        consoleLog(waveErrorLine(error), path.c_str());
        consoleLog("Error: Failed to load Sound %s", path.c_str());
        return fail();
    }
    auto clip = std::make_unique<platform::audio::AudioClip>();
    if (!clip->create(wave.format, wave.data.data(), wave.data.size())) {
        consoleLog("Error: Could not Create Sound Buffer %s", path.c_str());
        consoleLog("Error: Failed to load Sound %s", path.c_str());
        return fail();
    }
    m_clip = std::move(clip);
    // A reload starts again at full level; recreate() does not carry the earlier level over
    // either.
    m_volume = 0;
    m_id = id;
    // A second entry for the same sound would step its fade twice a frame. The capacity check
    // above has already made sure that add() finds room.
    if (!SoundRegistry::contains(this))
        SoundRegistry::add(this);
    consoleLog("Loading Sound... %s = sucess", path.c_str());
    return 1;
}

int SoundEffect::play(int loop)
{
    if (!m_enabled)
        return 0;
    stop();
    if (!m_clip)
        return 0;
    m_clip->play(loop != 0);
    return 1;
}

int SoundEffect::stop()
{
    if (!m_clip)
        return 0;
    m_clip->stop();
    return 1;
}

int SoundEffect::setVolume(int32_t hundredthsOfDb)
{
    // Keeps m_volume within -10000..0: -12000 is stored as -10000, while 5 is refused.
    if (!m_clip || hundredthsOfDb > 0)
        return 0;
    m_volume = std::max(hundredthsOfDb, kSilent);
    m_clip->setGain(gainOf(m_volume));
    return 1;
}

int SoundEffect::getVolume(int32_t& out) const
{
    if (!m_clip)
        return 0;
    out = m_volume;
    return 1;
}

int SoundEffect::getPosition(int64_t& out) const
{
    if (!m_clip)
        return 0;
    out = m_clip->byteOffset();
    return 1;
}

int SoundEffect::setPosition(int64_t byteOffset)
{
    if (!m_clip)
        return 0;
    m_clip->setByteOffset(byteOffset);
    return 1;
}

// Starts from the level the sound has now, so a fade in that is under way turns round without a
// jump. The level is kept as a double because setVolume() takes whole units: steps smaller than
// one still add up.
void SoundEffect::fadeOut(double speed, int32_t endMode)
{
    if (!m_clip || m_fadingOut)
        return;
    m_level = m_volume;
    // At a frame factor of 71.4 the fallback speed gives steps of about 336, some 30 frames over
    // the whole range.
    m_fadeSpeed = speed <= 0.0 ? 0.01 : speed;
    m_endMode = endMode;
    m_fadingOut = 1;
    m_fadingIn = 0;
}

void SoundEffect::fadeIn(double speed, int32_t endMode)
{
    if (!m_clip || m_fadingIn)
        return;
    m_level = m_volume;
    m_fadeSpeed = speed <= 0.0 ? 0.01 : speed;
    m_endMode = endMode;
    m_fadingIn = 1;
    m_fadingOut = 0;
}

int SoundEffect::recreate()
{
    if (!m_clip)
        return 0;
    const std::string path = m_path;
    const int32_t id = m_id;
    // Unloading first gives up the registry slot, so load() passes its capacity check even if the
    // table was full.
    unload();
    return load(path, id);
}

void SoundEffect::update()
{
    if (m_fadingOut)
        fadeOutStep();
    else if (m_fadingIn)
        fadeInStep();
}

bool SoundEffect::isPlaying() const
{
    return m_clip && m_clip->playing();
}

// d = speed / 10 x ((100 + 5) - f) x 10000 for the frame factor f: a 14 ms frame (f = 71.4) at
// speed 0.0008 takes about 370 frames from full level to silence. The frame factor is at most
// 1000 (a 1 ms frame); where it passes 104 the step stays at its value for 104, so a fade always
// moves towards its end.
double SoundEffect::fadeStepSize() const
{
    const double f = GlobalParam::frameFactor();
    return m_fadeSpeed / 10.0 * std::max(105.0 - f, 1.0) * 10000.0;
}

void SoundEffect::fadeOutStep()
{
    m_level -= fadeStepSize();
    if (m_level <= kSilent) {
        // Clamping before setVolume() makes the last level exactly silent; the end action waits
        // until after it, because unloading drops the clip.
        m_fadingOut = 0;
        m_level = kSilent;
    }
    setVolume(int32_t(m_level));
    if (m_level <= kSilent)
        endFade();
}

void SoundEffect::fadeInStep()
{
    m_level += fadeStepSize();
    if (m_level >= 0.0) {
        m_fadingIn = 0;
        // setVolume() refuses levels above 0, so an overshoot must be clamped: from -100 a step of
        // 270 would reach 170 and leave the sound short of full level.
        m_level = 0.0;
    }
    setVolume(int32_t(m_level));
    if (m_level >= 0.0)
        endFade();
}

void SoundEffect::endFade()
{
    if (m_endMode == kEndUnload)
        unload();
    else if (m_endMode == kEndStop)
        stop();
}

void SoundEffect::unload()
{
    m_fadingOut = 0;
    m_fadingIn = 0;
    // Comes before the clip check because a failed reload arrives here with no clip but still
    // registered.
    SoundRegistry::remove(this);
    if (!m_clip)
        return;
    m_clip->stop();
    m_clip.reset();
}

} // namespace kelvra
