// The bounded WAV reader (layout and checks in WaveFile.h).
#include "media/WaveFile.h"

#include "platform/FileIo.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace kelvra {

namespace {

uint32_t u32At(const uint8_t* p)
{
    // Each byte is widened to 32 bits before its shift, because a byte of 0x80 or more shifted by
    // 24 as an int would reach the sign bit. The bytes 44 AC 00 00 give 0xAC44, or 44100.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t u16At(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

bool idIs(const uint8_t* p, const char* id)
{
    return p[0] == uint8_t(id[0]) && p[1] == uint8_t(id[1]) && p[2] == uint8_t(id[2]) && p[3] == uint8_t(id[3]);
}

struct ChunkSpan {
    bool found { false };
    uint64_t offset { 0 }; // of the body
    uint64_t size { 0 };
};

} // namespace

WaveError parseWave(const uint8_t* bytes, size_t size, WaveSound& out)
{
    out = WaveSound {};
    // The length test stands before the reads at offsets 4 and 8, so a shorter buffer is never
    // touched there.
    if (!bytes || size < 12 || !idIs(bytes, "RIFF") || !idIs(bytes + 8, "WAVE") || u32At(bytes + 4) < 4)
        return WaveError::NotWave;
    // The smaller of the two lengths bounds the walk. A 500-byte file whose RIFF size says 1000
    // ends at 500; one that says 100 ends at 108, and the bytes after that are ignored.
    const uint64_t end = std::min<uint64_t>(size, 8 + uint64_t(u32At(bytes + 4)));

    ChunkSpan fmt, data;
    uint64_t pos = 12;
    // The walk stops as soon as both chunks are known, so chunks after them are not checked.
    // Offsets are 64-bit, so adding a 32-bit chunk size cannot wrap.
    while (pos + 8 <= end && !(fmt.found && data.found)) {
        const uint8_t* head = bytes + pos;
        const uint64_t bodySize = u32At(head + 4);
        const uint64_t body = pos + 8;
        // Tested ahead of the general bounds check so that an overlong data chunk reports
        // ShortData and not BadChunk. The first data chunk counts; a repeated one is skipped like
        // an unknown chunk.
        if (idIs(head, "data") && !data.found) {
            if (body + bodySize > end || bodySize > kMaxWaveData)
                return WaveError::ShortData;
            data = { true, body, bodySize };
        } else if (body + bodySize > end) {
            return WaveError::BadChunk;
        } else if (idIs(head, "fmt ") && !fmt.found) {
            fmt = { true, body, bodySize };
        }
        // An odd body is followed by a pad byte: a body of 5 bytes at 20 puts the next header at
        // 26. If the last pad byte is absent, pos lands one past the end and the loop simply
        // stops.
        pos = body + bodySize + (bodySize & 1);
    }

    if (!fmt.found)
        return WaveError::NoFormat;
    // The last field read below, bits per sample, ends at byte 16 of the body.
    if (fmt.size < 16)
        return WaveError::ShortFormat;
    const uint8_t* f = bytes + fmt.offset;
    const uint16_t tag = u16At(f);
    platform::audio::PcmFormat format;
    format.channels = u16At(f + 2);
    // Capped first, as a rate above the int range would not survive the conversion.
    format.sampleRate = int(std::min<uint32_t>(u32At(f + 4), 0x7fffffff));
    format.bitsPerSample = u16At(f + 14);
    const uint16_t blockAlign = u16At(f + 12);
    if (tag != 1 || !format.playable() || blockAlign != format.frameBytes())
        return WaveError::NotPcm;
    // This also catches a chunk shorter than one frame, such as 3 bytes of 16-bit stereo.
    if (!data.found || data.size < uint64_t(format.frameBytes()))
        return WaveError::NoData;

    // The sound is filled in only after all checks, so on an error the caller is left with the
    // empty one set at the top.
    out.format = format;
    // With 4-byte frames, 1003 bytes are cut to 1000.
    const uint64_t whole = data.size - data.size % uint64_t(format.frameBytes());
    out.data.assign(bytes + data.offset, bytes + data.offset + whole);
    return WaveError::None;
}

WaveError readWaveFile(const std::string& path, WaveSound& out)
{
    out = WaveSound {};
    platform::UniqueFd fd(platform::openFile(path, O_RDONLY));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return WaveError::Open;
    // The data may be kMaxWaveData long; a file larger than that plus room for its other chunks
    // is read only as far as that, so its data chunk is found to run past the end.
    const uint64_t cap = kMaxWaveData + 1024 * 1024;
    const size_t want = size_t(std::min<uint64_t>(uint64_t(st.st_size), cap));
    std::vector<uint8_t> bytes(want);
    const int64_t got = platform::readFully(fd.get(), bytes.data(), bytes.size());
    if (got < 0)
        return WaveError::Open;
    // Parses the bytes that arrived, not the size fstat gave, so a file that shrank in between is
    // judged by what was read.
    return parseWave(bytes.data(), size_t(got), out);
}

const char* waveErrorLine(WaveError error)
{
    switch (error) {
    case WaveError::None: return "Loading Sound... %s = sucess";
    case WaveError::Open: return "Error: mmioOpen(...) %s";
    case WaveError::NotWave: return "Error: Could not Descend into Wave File %s";
    case WaveError::NoFormat: return "Error: Could not Descend into format of Wave File %s";
    case WaveError::ShortFormat: return "Error: Reading Wave Format %s";
    case WaveError::NotPcm: return "Error: Not a valid Wave Format %s";
    case WaveError::BadChunk: return "Error: Unable to Ascend %s";
    case WaveError::NoData: return "Error: Wave file has no data %s";
    case WaveError::ShortData: return "Error: Could not read Wave Data %s";
    }
    return "Error: Failed to load Sound %s";
}

} // namespace kelvra
