// Chunks of an Ogg Vorbis song.
#include "media/OggStreamReader.h"

#include <algorithm>
#include <cstring>

namespace kelvra {

int OggStreamReader::openSong(const std::string& path, int chunkBytes, bool loop)
{
    close();
    m_loop = loop;
    if (chunkBytes <= 0 || !m_file.open(path))
        return 0;
    const int frame = 2 * m_file.channels();
    m_chunkBytes = std::max(frame, chunkBytes - chunkBytes % frame);
    m_buffer.assign(size_t(m_chunkBytes) + 1024, 0);
    m_fileName = path;
    m_totalSamples = std::max<int64_t>(m_file.totalFrames(), 0);
    return 1;
}

int OggStreamReader::decodeChunk()
{
    if (!m_file.isOpen() || m_chunkBytes <= 0)
        return 0;
    std::memset(m_buffer.data(), 0, size_t(m_chunkBytes));
    int done = 0;
    bool rewound = false;
    while (done < m_chunkBytes) {
        const int n = m_file.read(m_buffer.data() + done, m_chunkBytes - done);
        if (n > 0) {
            done += n;
            rewound = false;
            continue;
        }
        // The end of the song (or a damaged stream). A looping song starts again, unless the
        // last rewind brought nothing: an empty song would loop for ever.
        if (n < 0 || !m_loop || rewound || !m_file.rewind())
            break;
        rewound = true;
    }
    return done;
}

void OggStreamReader::close()
{
    m_file.close();
    m_fileName.clear();
    m_totalSamples = 0;
    m_chunkBytes = 0;
}

platform::audio::PcmFormat OggStreamReader::format() const
{
    platform::audio::PcmFormat f;
    f.channels = m_file.channels();
    f.sampleRate = m_file.sampleRate();
    f.bitsPerSample = 16;
    return f;
}

} // namespace kelvra
