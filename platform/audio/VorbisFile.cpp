// libvorbisfile over a file descriptor of our own, with 64-bit seeks.
#include "platform/audio/VorbisFile.h"

#include "platform/FileIo.h"

#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kelvra {

namespace platform::audio {

// Decodes an Ogg Vorbis file to PCM by letting libvorbisfile pull its bytes through callbacks that
// work on a descriptor held here. open() has to succeed before read() or rewind() do anything; it
// stores the channel count and rate that read() then compares with each decoded chunk. The
// callbacks get the Impl itself as their source, so it must keep its address while the stream is
// open.
struct VorbisFile::Impl {
    int fd { -1 };
    OggVorbis_File vf {};
    bool open { false };
};

namespace {

size_t readCallback(void* ptr, size_t size, size_t count, void* source)
{
    auto* impl = static_cast<VorbisFile::Impl*>(source);
    if (impl->fd < 0 || size == 0)
        return 0;
    int64_t got = readFully(impl->fd, ptr, size * count);
    // libvorbisfile takes a return of 0 with errno set as a read error and a plain 0 as the end of
    // the data.
    if (got < 0) {
        errno = EIO;
        return 0;
    }
    return size_t(got) / size;
}

int seekCallback(void* source, ogg_int64_t offset, int whence)
{
    auto* impl = static_cast<VorbisFile::Impl*>(source);
    if (impl->fd < 0)
        return -1;
    return ::lseek(impl->fd, off_t(offset), whence) < 0 ? -1 : 0;
}

long tellCallback(void* source)
{
    auto* impl = static_cast<VorbisFile::Impl*>(source);
    if (impl->fd < 0)
        return -1;
    return long(::lseek(impl->fd, 0, SEEK_CUR));
}

} // namespace

VorbisFile::VorbisFile() : m_impl(std::make_unique<Impl>()) { }

VorbisFile::~VorbisFile()
{
    close();
}

bool VorbisFile::open(const std::string& path)
{
    close();
    m_impl->fd = openFile(path, O_RDONLY);
    if (m_impl->fd < 0)
        return false;
    // The descriptor stays ours: the close callback is left out and close() shuts it.
    const ov_callbacks callbacks { readCallback, seekCallback, nullptr, tellCallback };
    if (ov_open_callbacks(m_impl.get(), &m_impl->vf, nullptr, 0, callbacks) != 0) {
        ::close(m_impl->fd);
        m_impl->fd = -1;
        return false;
    }
    // Set before the format check, so that the close() of a refused file also runs ov_clear.
    m_impl->open = true;
    const vorbis_info* info = ov_info(&m_impl->vf, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1 || info->rate > 384000) {
        close();
        return false;
    }
    m_channels = info->channels;
    m_rate = int(info->rate);
    const ogg_int64_t total = ov_pcm_total(&m_impl->vf, -1);
    m_totalFrames = total < 0 ? -1 : int64_t(total);
    return true;
}

void VorbisFile::close()
{
    if (m_impl->open)
        ov_clear(&m_impl->vf);
    m_impl->open = false;
    if (m_impl->fd >= 0)
        ::close(m_impl->fd);
    m_impl->fd = -1;
    m_channels = 0;
    m_rate = 0;
    m_totalFrames = -1;
}

bool VorbisFile::isOpen() const
{
    return m_impl->open;
}

int VorbisFile::read(char* out, int bytes)
{
    if (!m_impl->open || bytes <= 0)
        return 0;
    // Two bytes per sample and channel. In stereo a request of 4099 bytes is cut to 4096; one
    // smaller than a frame becomes 0 and answers 0.
    const int frame = 2 * m_channels;
    bytes -= bytes % frame;
    int done = 0;
    while (done < bytes) {
        int link = -1;
        // One call gives out only a small chunk, so the loop goes on until the request is filled.
        // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples.
        long n = ov_read(&m_impl->vf, out + done, bytes - done, 0, 2, 1, &link);
        if (n == 0)
            break;
        if (n < 0)
            return done > 0 ? done : -1;
        const vorbis_info* info = ov_info(&m_impl->vf, link);
        // The chunk of another format is already in out but is not counted in the answer.
        if (!info || info->channels != m_channels || info->rate != m_rate)
            return done > 0 ? done : -1;
        done += int(n);
    }
    return done;
}

bool VorbisFile::rewind()
{
    return m_impl->open && ov_pcm_seek(&m_impl->vf, 0) == 0;
}

} // namespace platform::audio

} // namespace kelvra
