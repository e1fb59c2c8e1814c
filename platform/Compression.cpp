/*
 * Expands and compresses gzip data between descriptors in chunks of 256 KiB, so memory use does
 * not grow with the file. Input is read with pread at an offset of its own, which leaves the input
 * descriptor's position alone. Expanded bytes pass the limit test first and then go through
 * SparseOutput, which turns zero blocks into holes. The zlib state sits in small owner structs, so
 * an early return releases it.
 */
#include "platform/Compression.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace kelvra {

namespace platform {

namespace {
constexpr size_t kChunk = size_t(256) << 10;

// pread from a running offset; -1 on error.
ssize_t readAt(int fd, uint8_t* to, size_t size, off_t& offset)
{
    for (;;) {
        ssize_t n = ::pread(fd, to, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0)
            offset += n;
        return n;
    }
}

// Adding 16 to the window bits makes zlib expect the gzip header and trailer and check the
// trailer's checksum. The ready flag keeps inflateEnd away from a stream that was not set up.
struct Inflater {
    z_stream z {};
    bool ready { false };
    Inflater() { ready = inflateInit2(&z, 16 + MAX_WBITS) == Z_OK; }
    ~Inflater()
    {
        if (ready)
            inflateEnd(&z);
    }
};

// Here the added 16 makes zlib write the gzip header and trailer itself.
struct Deflater {
    z_stream z {};
    bool ready { false };
    explicit Deflater(int level) { ready = deflateInit2(&z, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Deflater()
    {
        if (ready)
            deflateEnd(&z);
    }
};

// The expanded bytes, with runs of zero bytes left as holes where the output is a file that ends
// where the writing starts (a new file): a small stream that expands to gigabytes of zeros then
// costs next to no disk.
class SparseOutput {
public:
    explicit SparseOutput(int fd)
        : m_fd(fd)
        , m_canSeek(endsHere(fd))
    {
    }

    // Zero blocks are only counted in m_hole; the seek waits for the next block with content or
    // for finish(). Of a 256 KiB chunk whose first 192 KiB are zero, three blocks add up to a hole
    // of 196608 bytes, then one seek and one 64 KiB write follow.
    bool write(const uint8_t* data, size_t size)
    {
        while (size > 0) {
            const size_t n = std::min(size, kBlock);
            if (m_canSeek && allZero(data, n)) {
                m_hole += n;
            } else if (!skipHole() || !writeAll(m_fd, data, n)) {
                return false;
            }
            data += n;
            size -= n;
        }
        return true;
    }

    // A trailing hole still ends the file: its last byte is written.
    bool finish()
    {
        if (m_hole == 0)
            return true;
        // Seeking alone does not lengthen a file. A trailing hole of 65536 bytes becomes a seek of
        // 65535 and one written zero, which gives the full length.
        --m_hole;
        const uint8_t zero = 0;
        return skipHole() && writeAll(m_fd, &zero, 1);
    }

private:
    static constexpr size_t kBlock = size_t(64) << 10;

    // Skipping is right only at the end of a regular file: inside existing content the old bytes
    // would show through, and a pipe cannot seek.
    static bool endsHere(int fd)
    {
        struct stat st {};
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        return at >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == at;
    }

    static bool allZero(const uint8_t* data, size_t size)
    {
        // If the first byte is zero and each byte equals its neighbour, all are zero. The size
        // must be at least 1, which the loop in write() ensures.
        return data[0] == 0 && std::memcmp(data, data + 1, size - 1) == 0;
    }

    bool skipHole()
    {
        if (m_hole > 0 && ::lseek(m_fd, off_t(m_hole), SEEK_CUR) < 0)
            return false;
        m_hole = 0;
        return true;
    }

    int m_fd;
    bool m_canSeek;
    uint64_t m_hole { 0 };
};
} // namespace

bool isGzipFd(int fd)
{
    uint8_t magic[2] {};
    off_t at = 0;
    return readAt(fd, magic, sizeof magic, at) == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
}

GzipResult gunzipFd(int in, int out, uint64_t limit)
{
    if (!isGzipFd(in))
        return GzipResult::NotCompressed;
    Inflater inflater;
    if (!inflater.ready)
        return GzipResult::IoError;
    z_stream& z = inflater.z;
    std::vector<uint8_t> input(kChunk);
    std::vector<uint8_t> output(kChunk);
    SparseOutput sink(out);
    off_t offset = 0;
    uint64_t written = 0;
    bool ended = false; // the last member came to its end
    for (;;) {
        if (z.avail_in == 0) {
            ssize_t n = readAt(in, input.data(), input.size(), offset);
            if (n < 0)
                return GzipResult::IoError;
            if (n == 0) {
                // Input may end only right after a complete member; anywhere else the stream was
                // cut short.
                if (!ended)
                    return GzipResult::Corrupt;
                return sink.finish() ? GzipResult::Ok : GzipResult::IoError;
            }
            z.next_in = input.data();
            z.avail_in = uInt(n);
        }
        // Reached only with input at hand, so a finished member is followed by more bytes. They
        // must form another gzip member, or the result is Corrupt.
        if (ended) {
            // Another member follows (gzip allows concatenation).
            if (inflateReset(&z) != Z_OK)
                return GzipResult::Corrupt;
            ended = false;
        }
        z.next_out = output.data();
        z.avail_out = uInt(output.size());
        int rc = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR only says that no progress was possible, which is normal when the input has
        // run out. With input left and an empty output buffer it would repeat forever, so the last
        // branch below ends it.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            return GzipResult::Corrupt;
        const size_t produced = output.size() - z.avail_out;
        // written never passes limit, so the subtraction cannot wrap as a sum could. With limit
        // 300000 and 262144 written, 37856 remain, and another full chunk is refused before a byte
        // of it is written.
        if (produced > limit - written)
            return GzipResult::TooLarge;
        if (produced > 0 && !sink.write(output.data(), produced))
            return GzipResult::IoError;
        written += produced;
        if (rc == Z_STREAM_END)
            ended = true;
        else if (rc == Z_BUF_ERROR && z.avail_in != 0)
            return GzipResult::Corrupt;
    }
}

UniqueFd gunzipToUnnamedFile(int in, const std::string& folder, uint64_t limit, GzipResult* result)
{
    GzipResult local = GzipResult::IoError;
    GzipResult& r = result ? *result : local;
    // Set beforehand so that a failure to create the file is reported as IoError.
    r = GzipResult::IoError;
    UniqueFd fd(openFile(folder, O_TMPFILE | O_RDWR, 0600));
    if (!fd.valid())
        return UniqueFd();
    r = gunzipFd(in, fd.get(), limit);
    if (r != GzipResult::Ok)
        return UniqueFd();
    // The position is left at the end of the expanded data, so a reader has to seek back or use
    // pread.
    return fd;
}

bool gzipFd(int in, int out, int level)
{
    Deflater deflater(level);
    if (!deflater.ready)
        return false;
    z_stream& z = deflater.z;
    std::vector<uint8_t> input(kChunk);
    std::vector<uint8_t> output(kChunk);
    off_t offset = 0;
    int flush = Z_NO_FLUSH;
    do {
        ssize_t n = readAt(in, input.data(), input.size(), offset);
        if (n < 0)
            return false;
        // An empty read marks the end of input and asks for the trailer; an empty file thus still
        // becomes a complete gzip member.
        flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = input.data();
        z.avail_in = uInt(n);
        // A full output buffer may mean that more is waiting, so deflate runs again until it
        // leaves room. Only then is the input used up and its buffer free for the next read.
        do {
            z.next_out = output.data();
            z.avail_out = uInt(output.size());
            if (deflate(&z, flush) == Z_STREAM_ERROR)
                return false;
            const size_t produced = output.size() - z.avail_out;
            if (produced > 0 && !writeAll(out, output.data(), produced))
                return false;
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    return true;
}

} // namespace platform

} // namespace kelvra
