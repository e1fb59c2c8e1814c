#pragma once
// An Ogg Vorbis file decoded by libvorbisfile into 16-bit signed little-endian interleaved PCM.
//
// Implemented: [x] 64-bit file offsets  [x] rewind to the first sample  [x] 1 and 2 channels
//              [ ] more than 2 channels (refused at open: the output plays mono and stereo)
//              [ ] chained streams whose format changes midway (the first link's format counts;
//                  a later link of another format ends the decoding)
//
// A damaged file is refused at open or ends the decoding with an error; nothing is read outside
// what the file holds.

#include <cstdint>
#include <memory>
#include <string>

namespace kelvra {

namespace platform::audio {

class VorbisFile {
public:
    VorbisFile();
    ~VorbisFile();
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;

    bool open(const std::string& path);
    void close();
    bool isOpen() const;

    int channels() const { return m_channels; }
    int sampleRate() const { return m_rate; }
    // Frames (samples per channel) of the whole file; -1 when the file cannot tell.
    int64_t totalFrames() const { return m_totalFrames; }

    // Decodes up to `bytes` bytes (whole frames) into out. Answers the bytes decoded, 0 at the
    // end of the file, -1 on a decoding error.
    int read(char* out, int bytes);
    // Back to the first sample; false when the file cannot seek.
    bool rewind();

    struct Impl; // the decoder state, seen by the file callbacks

private:
    std::unique_ptr<Impl> m_impl;
    int m_channels { 0 };
    int m_rate { 0 };
    int64_t m_totalFrames { -1 };
};

} // namespace platform::audio

} // namespace kelvra
