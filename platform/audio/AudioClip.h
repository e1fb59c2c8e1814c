#pragma once
// One short sound held whole in the output: a buffer with its PCM data and a source that plays
// it, unpanned and without distance attenuation. A stereo clip plays its channels as they are.
//
// Implemented: [x] play once or looping  [x] stop and rewind  [x] gain  [x] byte position
//              [ ] 3D placement (Kelvra's positional sounds set their gain themselves)
//
// A clip holds the sound device (AudioDevice) while it is loaded. Calls on a clip that is not
// loaded do nothing.

#include "platform/audio/PcmFormat.h"

#include <cstddef>
#include <cstdint>

namespace kelvra {

namespace platform::audio {

class AudioClip {
public:
    AudioClip() = default;
    ~AudioClip() { release(); }
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Copies whole frames of data into a new buffer and makes the source. False (nothing held)
    // when the format is not playable, there is no device, or the output refuses the data.
    bool create(const PcmFormat& format, const void* data, size_t bytes);
    void release();
    bool loaded() const { return m_source != 0; }

    // Plays from the current position (the start after stop()), looping when asked.
    void play(bool loop);
    // Stops and rewinds to the start.
    void stop();
    bool playing() const;
    // 0 (silent) .. 1 (the data as it is).
    void setGain(float gain);
    int64_t byteOffset() const;
    // Applied at once while playing, else at the next play.
    void setByteOffset(int64_t offset);

private:
    unsigned m_buffer { 0 };
    unsigned m_source { 0 };
    size_t m_bytes { 0 };
};

} // namespace platform::audio

} // namespace kelvra
