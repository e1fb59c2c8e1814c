// OggPlayer: a song driven by its owner's updates.
#include "media/OggPlayer.h"

#include "platform/audio/AudioDevice.h"

namespace kelvra {

OggPlayer::~OggPlayer()
{
    // The stream must close before the device is released; its own destructor would run only after
    // this body.
    m_stream.close();
    close();
    if (m_initialised)
        platform::audio::releaseDevice();
}

int OggPlayer::init()
{
    if (m_initialised)
        return 1;
    m_initialised = platform::audio::acquireDevice();
    return m_initialised ? 1 : 0;
}

int OggPlayer::open(const std::string& path)
{
    if (!m_initialised)
        return 0;
    m_stream.close();
    // Cleared before anything below can fail, so after a failed open play() and update() do
    // nothing.
    m_hasBuffer = false;
    if (!openSong(path, kChunkBytes, false) || !m_stream.open(2))
        return 0;
    m_endReached = false;
    queueChunk();
    queueChunk();
    m_hasBuffer = m_stream.queuedBuffers() > 0;
    return m_hasBuffer ? 1 : 0;
}

void OggPlayer::play()
{
    if (m_initialised && m_hasBuffer)
        m_stream.play();
}

void OggPlayer::stop()
{
    if (m_initialised && m_hasBuffer)
        m_stream.stop();
    m_hasBuffer = false;
}

void OggPlayer::update()
{
    if (!m_hasBuffer)
        return;
    m_stream.reclaim();
    while (!m_endReached && m_stream.freeBuffers() > 0)
        queueChunk();
}

void OggPlayer::queueChunk()
{
    const int bytes = decodeChunk();
    if (bytes > 0)
        m_stream.queue(format(), buffer(), size_t(bytes));
    // A chunk that is not full marks the end. A song of exactly 262144 bytes fills two chunks, so
    // only a third call, which decodes 0 bytes and queues nothing, sets the flag.
    if (bytes < chunkBytes())
        m_endReached = true;
}

} // namespace kelvra
