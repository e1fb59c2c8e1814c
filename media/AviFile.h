#pragma once
// The RIFF layout of an AVI 1.0 file with one video stream, written front to back through the
// crash-safe save: until finish() succeeds nothing exists under the target name, and a file
// that failed or was abandoned leaves nothing behind.
//
//   RIFF <size> 'AVI '
//     LIST <size> 'hdrl'
//       'avih' 56   main header: microseconds a frame, largest bytes a second, flags
//                   (0x10: has an index), frames, 0, streams (1), suggested buffer, width,
//                   height, 4 reserved
//       LIST <size> 'strl'
//         'strh' 56 stream header: 'vids', handler, flags, priority and language (2 + 2),
//                   initial frames, scale, rate, start, length in frames, suggested buffer,
//                   quality, sample size (0), frame rectangle (4 x 16 bits)
//         'strf' n  the frame format: a BITMAPINFOHEADER and its colour table
//     LIST <size> 'movi'
//       '00db' or '00dc' <size> frame bytes, padded to an even length; a dropped frame (the
//                   player keeps showing the one before) is a chunk of size 0
//     'idx1' 16 a frame: chunk id, flags (0x10: key frame), offset of the chunk from the
//                   'movi' type word, size
// Every number is little-endian and written byte by byte. Sizes and counts that only the end
// knows are patched into the headers by finish().

#include "platform/FileIo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

constexpr uint32_t fourCC(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16
        | uint32_t(uint8_t(text[3])) << 24;
}

struct AviStreamFormat {
    int32_t width { 0 };
    int32_t height { 0 };
    uint32_t handler { 0 };              // the codec's four characters, 0 for plain frames
    bool compressed { false };           // chunks are '00dc' rather than '00db'
    uint32_t scale { 1 };
    uint32_t rate { 24 };                // frames a second = rate / scale
    uint32_t suggestedBufferSize { 0 };  // raised to the largest chunk written
    uint32_t quality { 0 };
    std::vector<uint8_t> format;         // the 'strf' bytes (even length)
};

class AviFile {
public:
    explicit AviFile(std::string targetPath) : m_file(std::move(targetPath)) { }

    // Creates the temporary file.
    bool create() { return m_file.open(); }
    // Writes the headers as they stand before the first frame.
    bool start(const AviStreamFormat& format);
    // One frame chunk; size 0 writes a dropped frame (never a key frame).
    bool writeFrame(const uint8_t* data, size_t size, bool keyFrame);
    // The index, the final sizes and counts, then the file takes the target's name.
    bool finish();
    // Throws everything written away.
    void abort() { m_file.abort(); }

    // The size the finished file would have after `chunks` more chunks holding `bytes` in all.
    uint64_t sizeAfter(uint64_t chunks, uint64_t bytes) const;
    uint32_t frames() const { return uint32_t(m_index.size()); }
    const std::string& error() const { return m_file.error(); }

private:
    struct IndexEntry {
        uint32_t flags;
        uint32_t offset;
        uint32_t size;
    };
    std::vector<uint8_t> headers() const;

    platform::AtomicFile m_file;
    AviStreamFormat m_format;
    std::vector<IndexEntry> m_index;
    uint64_t m_moviType { 0 }; // file offset of the 'movi' type word
    uint64_t m_end { 0 };      // file offset after the last chunk
    uint32_t m_largestChunk { 0 };
};

} // namespace kelvra
