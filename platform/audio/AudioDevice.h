#pragma once
// The one sound output of the process (OpenAL Soft): a device and its context, opened when the
// first holder needs it and closed when the last one lets go. Sounds and music streams each hold
// it while they have sources or buffers, so the device never goes away under them.
//
// Implemented: [x] default device, context asked for 1000 mono and 64 stereo sources (the
//                  registry has room for 999 sounds; OpenAL Soft's default is 256)
//              [x] a device that disappears (a headset unplugged) reported by deviceConnected();
//                  OpenAL Soft then stops every source and goes on answering calls
//              [x] test seams: a loopback device rendered by the caller, a named device
//              [ ] choosing an output device from the settings
//
// Safe to call from any thread; the OpenAL context is process-wide.

#include <cstdint>
#include <string>

namespace kelvra {

namespace platform::audio {

// Takes a hold on the device, opening it (and making its context current) for the first holder.
// False when no device could be opened; the caller then holds nothing.
bool acquireDevice();
// Lets go of a hold; the last one closes the context and the device.
void releaseDevice();
// Whether a device is open now.
bool deviceIsOpen();
// False once the open device has been disconnected; true while it works or when none is open.
bool deviceConnected();

// Test seams, used before the device is opened:
// the next opening makes a loopback device that mixes 16-bit stereo at sampleRate only when
// renderLoopback() asks for it (0 = the default device again);
void useLoopbackDevice(int sampleRate);
// the next opening asks for the named output device ("" = the default one).
void useNamedDevice(const std::string& name);
// deviceConnected() answers false from now until the device is closed, as after an unplugging.
void simulateDeviceLoss();
// Mixes `frames` stereo frames of the open loopback device into out (2 x frames samples).
// False, and out untouched, when the open device is not a loopback one.
bool renderLoopback(int16_t* out, int frames);

} // namespace platform::audio

} // namespace kelvra
