// The process-wide OpenAL device and context, held by reference count.
#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <mutex>

namespace kelvra {

namespace platform::audio {

namespace {

// The mutex guards all the other fields. loopback, loopbackRate and name are wishes read at the
// next opening; the rest describes the device that is open now. Between calls, device and context
// are set exactly while holders is above 0.
struct DeviceState {
    std::mutex mutex;
    ALCdevice* device { nullptr };
    ALCcontext* context { nullptr };
    int holders { 0 };
    bool loopback { false };
    int loopbackRate { 0 };
    std::string name;
    LPALCRENDERSAMPLESSOFT render { nullptr };
    bool lost { false };
};

// Never destroyed: a sound or stream released by a static destructor at exit still finds it.
DeviceState& state()
{
    static DeviceState* s = new DeviceState;
    return *s;
}

constexpr ALCint kMonoSources = 1000;
constexpr ALCint kStereoSources = 64;

// On failure this may leave the device set without a context; acquireDevice() cleans up with
// closeLocked(). The same holds for openOutput().
bool openLoopback(DeviceState& s)
{
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return false;
    // These functions belong to an extension and are looked up at run time, with a null device
    // because none is open yet.
    auto openLoop = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoop || !render)
        return false;
    s.device = openLoop(nullptr);
    if (!s.device)
        return false;
    // Pairs of name and value, ended by 0. Stereo and 16-bit must match the int16_t samples that
    // renderLoopback() hands out.
    const ALCint attrs[] = { ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                             ALC_FREQUENCY, s.loopbackRate, ALC_MONO_SOURCES, kMonoSources,
                             ALC_STEREO_SOURCES, kStereoSources, 0 };
    s.context = alcCreateContext(s.device, attrs);
    s.render = render;
    return s.context != nullptr;
}

bool openOutput(DeviceState& s)
{
    s.device = alcOpenDevice(s.name.empty() ? nullptr : s.name.c_str());
    if (!s.device)
        return false;
    const ALCint attrs[] = { ALC_MONO_SOURCES, kMonoSources, ALC_STEREO_SOURCES, kStereoSources, 0 };
    s.context = alcCreateContext(s.device, attrs);
    return s.context != nullptr;
}

// The caller holds the mutex. Copes with a half-opened state, and keeps the order OpenAL needs:
// the context stops being current, is destroyed, and only then is its device closed. The wishes
// for the next opening are kept.
void closeLocked(DeviceState& s)
{
    if (s.context) {
        if (alcGetCurrentContext() == s.context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(s.context);
    }
    if (s.device)
        alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
    s.render = nullptr;
    s.lost = false;
}

} // namespace

bool acquireDevice()
{
    DeviceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Later holders share the device as it is, so a changed name or loopback setting takes effect
    // only after the last hold is gone.
    if (s.holders > 0) {
        ++s.holders;
        return true;
    }
    bool ok = s.loopback ? openLoopback(s) : openOutput(s);
    if (ok)
        ok = alcMakeContextCurrent(s.context) == ALC_TRUE;
    if (!ok) {
        closeLocked(s);
        return false;
    }
    s.holders = 1;
    return true;
}

void releaseDevice()
{
    DeviceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A release without a matching hold is ignored, so the count cannot go below 0 and spoil the
    // next opening.
    if (s.holders <= 0)
        return;
    if (--s.holders == 0)
        closeLocked(s);
}

bool deviceIsOpen()
{
    DeviceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.device != nullptr;
}

bool deviceConnected()
{
    DeviceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.lost)
        return false;
    // Without the extension a disconnection cannot be detected, so the device counts as connected.
    if (!s.device || !alcIsExtensionPresent(s.device, "ALC_EXT_disconnect"))
        return true;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(s.device, ALC_CONNECTED, 1, &connected);
    return connected != ALC_FALSE;
}

void useLoopbackDevice(int sampleRate)
{
    DeviceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A rate of 0 or below selects the ordinary output again; a device already open is not
    // touched.
    s.loopback = sampleRate > 0;
    s.loopbackRate = sampleRate;
}

void useNamedDevice(const std::string& name)
{
    DeviceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.name = name;
}

void simulateDeviceLoss()
{
    DeviceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Has an effect only while a device is open; closeLocked() clears the mark, so the next device
    // starts as connected.
    s.lost = s.device != nullptr;
}

bool renderLoopback(int16_t* out, int frames)
{
    DeviceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // render is set only by openLoopback(), so a null one means an ordinary output. The mutex
    // stays held while mixing, which keeps another thread from closing the device meanwhile.
    if (!s.device || !s.render || frames < 0)
        return false;
    s.render(s.device, out, frames);
    return true;
}

} // namespace platform::audio

} // namespace kelvra
