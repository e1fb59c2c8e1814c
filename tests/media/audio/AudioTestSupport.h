#pragma once
// What the audio tests build and measure: WAV bytes, Ogg Vorbis songs (libvorbisenc), tones,
// the loopback output rendered on demand, levels and frequencies of what was played.
//
// Every audio test executable writes its own OpenAL Soft configuration at start-up (named
// kelvra-test-openal.conf, never alsoft.conf) and points ALSOFT_CONF at it: the default device
// is then the wave-file writer, whose output lands in waveCapturePath().

#include "platform/audio/PcmFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra::test {

// Interleaved 16-bit frames of a sine tone.
std::vector<int16_t> sineTone(int rate, int channels, double frequency, double seconds, double amplitude);
std::string pcmBytes(const std::vector<int16_t>& samples);

// A RIFF/WAVE file put together chunk by chunk.
class RiffBuilder {
public:
    RiffBuilder& chunk(const std::string& id, const std::string& body);
    // "fmt " with tag, channels, rate, bits (block alignment and byte rate derived); extra bytes
    // beyond the 16 are appended as zeros.
    RiffBuilder& format(int tag, int channels, int rate, int bits, int extraBytes = 0);
    // The file; riffSize < 0 writes the true size.
    std::string finish(int64_t riffSize = -1) const;

private:
    std::string m_body;
};

// A plain 16-bit PCM WAV of the samples.
std::string waveFile(const std::vector<int16_t>& samples, int rate, int channels);

// Encodes the samples as Ogg Vorbis into path (stream serial fixed). Fails the test on error.
void writeOggVorbis(const std::string& path, const std::vector<int16_t>& samples, int rate, int channels);

// The loopback output: frames x stereo 16-bit, mixed now. Fails the test when no loopback
// device is open.
std::vector<int16_t> renderLoopback(int frames);

// Root mean square of one channel of stereo frames [first, first + count).
double rmsOf(const std::vector<int16_t>& stereo, size_t first, size_t count, int channel = 0);
// The frequency of a tone in one channel of stereo frames, from its rising zero crossings.
double frequencyOf(const std::vector<int16_t>& stereo, size_t first, size_t count, int rate, int channel = 0);

// Where the wave-file device writes, and the stereo 16-bit frames it wrote (read after the device
// has been closed; empty when the file is missing or not what the writer makes).
std::string waveCapturePath();
std::vector<int16_t> readWaveCapture(int& rate);

} // namespace kelvra::test
