#pragma once
// WAV files: our own bounded RIFF reader for the sound effects.
//
// Layout (all numbers little-endian):
//   0  "RIFF", u32 size of what follows, "WAVE"
//   12 sub-chunks, each: 4-byte id, u32 size, size bytes of body, one pad byte when size is odd
//      "fmt " (at least 16 bytes): u16 format tag (1 = PCM), u16 channels, u32 sample rate,
//             u32 average bytes per second, u16 block alignment, u16 bits per sample
//      "data": the samples, interleaved frames
//   Other chunks (LIST, JUNK, fact, bext, ...) are skipped, in any order before or after.
//
// Checks made on load: the RIFF and WAVE marks; every chunk lies inside the file (the RIFF size
// may claim more than the file holds, as some recorders write it, and the file length wins); a
// format chunk of 16 bytes or more; PCM with 1 or 2 channels of 8 or 16 bits, a block alignment
// of channels x bits / 8 and a rate of 1..384000 Hz; a data chunk that is whole within the file,
// not empty, and at most kMaxWaveData bytes. The data is cut to whole frames.

#include "platform/audio/PcmFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

constexpr size_t kMaxWaveData = size_t(256) * 1024 * 1024;

enum class WaveError {
    None,
    Open,        // the file cannot be opened or read
    NotWave,     // no RIFF/WAVE header
    NoFormat,    // no "fmt " chunk
    ShortFormat, // a format chunk under 16 bytes
    NotPcm,      // not 8/16-bit PCM of 1 or 2 channels
    BadChunk,    // a chunk header or body runs past the end of the file
    NoData,      // no "data" chunk, or an empty one
    ShortData,   // the data chunk claims more than the file holds, or more than kMaxWaveData
};

struct WaveSound {
    platform::audio::PcmFormat format;
    std::vector<uint8_t> data;
};

WaveError parseWave(const uint8_t* bytes, size_t size, WaveSound& out);
WaveError readWaveFile(const std::string& path, WaveSound& out);

// The debug-log line for an error, with %s standing for the path.
const char* waveErrorLine(WaveError error);

} // namespace kelvra
