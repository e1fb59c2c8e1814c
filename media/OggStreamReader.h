#pragma once
// An Ogg Vorbis song read a chunk at a time for the music: 16-bit signed little-endian frames in
// the song's own channel count and rate, optionally starting again from the top at its end.
//
// Implemented: [x] chunks of a fixed size, the rest of a short last chunk silent
//              [x] looping (a song that brings nothing after a rewind ends rather than spins)
//              [x] 64-bit sample counts and file offsets
//
// Not thread-safe: the music player guards it with its state mutex.

#include "platform/audio/PcmFormat.h"
#include "platform/audio/VorbisFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

class OggStreamReader {
public:
    OggStreamReader() = default;
    virtual ~OggStreamReader() = default;

    // Opens the song for chunks of chunkBytes (cut to whole frames; at least one frame).
    // 1, or 0 when the file cannot be opened or is not an Ogg Vorbis song of 1 or 2 channels.
    int openSong(const std::string& path, int chunkBytes, bool loop);
    // Decodes the next chunk into buffer(): answers the bytes decoded (the rest of the chunk is
    // silence), 0 at the end of the song or on a damaged stream.
    int decodeChunk();
    void close();

    bool isOpen() const { return m_file.isOpen(); }
    const std::string& fileName() const { return m_fileName; }
    int chunkBytes() const { return m_chunkBytes; }
    int64_t totalSamples() const { return m_totalSamples; }
    platform::audio::PcmFormat format() const;
    // The decode buffer; chunkBytes() of it are the last chunk.
    const char* buffer() const { return m_buffer.data(); }

private:
    platform::audio::VorbisFile m_file;
    std::string m_fileName;
    int m_chunkBytes { 0 };
    int64_t m_totalSamples { 0 };
    bool m_loop { false };
    std::vector<char> m_buffer;
};

} // namespace kelvra
