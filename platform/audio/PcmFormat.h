#pragma once
// The shape of plain PCM sound data handed to the audio layer: interleaved frames of 1 or 2
// channels, 8-bit unsigned or 16-bit signed little-endian samples.

#include <cstdint>

namespace kelvra {

namespace platform::audio {

struct PcmFormat {
    int channels { 2 };
    int sampleRate { 44100 };
    int bitsPerSample { 16 };

    int frameBytes() const { return channels * bitsPerSample / 8; }
    // 1 or 2 channels of 8 or 16 bits at 1 Hz .. 384 kHz: what the output takes as it is.
    bool playable() const
    {
        return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
            sampleRate > 0 && sampleRate <= 384000;
    }
    bool operator==(const PcmFormat&) const = default;
};

} // namespace platform::audio

} // namespace kelvra
