// A source fed through a queue of OpenAL buffers.
#include "platform/audio/AudioStream.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioFormats.h"

#include <AL/al.h>

#include <algorithm>

namespace kelvra {

namespace platform::audio {

bool AudioStream::open(int bufferCount)
{
    close();
    // The count is checked before the device is taken, so this return has no hold to give back.
    // Each later failure must release the device itself.
    if (bufferCount < 1 || bufferCount > 64 || !acquireDevice())
        return false;
    alGetError();
    std::vector<ALuint> names(size_t(bufferCount), 0);
    alGenBuffers(bufferCount, names.data());
    if (alGetError() != AL_NO_ERROR) {
        releaseDevice();
        return false;
    }
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(bufferCount, names.data());
        releaseDevice();
        return false;
    }
    setPlainSource(source);
    m_source = source;
    m_buffers.assign(names.begin(), names.end());
    // Every buffer is either in m_free or in the source's queue; queuedBuffers() relies on this
    // when it subtracts the two counts.
    m_free = m_buffers;
    m_queuedBytes.clear();
    return true;
}

void AudioStream::close()
{
    if (!m_source)
        return;
    // Empties the queue first, because OpenAL does not delete buffers that a source still holds.
    stop();
    alDeleteSources(1, &m_source);
    std::vector<ALuint> names(m_buffers.begin(), m_buffers.end());
    alDeleteBuffers(ALsizei(names.size()), names.data());
    m_source = 0;
    m_buffers.clear();
    m_free.clear();
    m_queuedBytes.clear();
    releaseDevice();
}

int64_t AudioStream::reclaim()
{
    if (!m_source)
        return 0;
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    int64_t bytes = 0;
    // OpenAL gives buffers back oldest first, the same order as m_queuedBytes, so the front entry
    // belongs to the buffer just unqueued. With 4096, 4096 and 1000 bytes queued and two buffers
    // played, the answer is 8192 and the 1000 stays.
    while (processed-- > 0 && !m_queuedBytes.empty()) {
        ALuint name = 0;
        alSourceUnqueueBuffers(m_source, 1, &name);
        // The name is still 0 when unqueueing failed; stopping here keeps both lists in step with
        // the source.
        if (name == 0)
            break;
        m_free.push_back(name);
        bytes += int64_t(m_queuedBytes.front());
        m_queuedBytes.erase(m_queuedBytes.begin());
    }
    return bytes;
}

bool AudioStream::queue(const PcmFormat& format, const void* data, size_t bytes)
{
    const ALenum alFormat = alFormatOf(format);
    const size_t frame = alFormat ? size_t(format.frameBytes()) : 0;
    if (!m_source || m_free.empty() || !alFormat || !data || bytes < frame || bytes > size_t(INT32_MAX))
        return false;
    // An empty queue takes any playable format, whether stop() or reclaim() emptied it.
    if (!m_queuedBytes.empty() && !(format == m_format))
        return false;
    bytes -= bytes % frame;
    // The buffer is only looked at here and leaves m_free after both OpenAL steps have succeeded,
    // so a failed call leaves it free for the next try.
    ALuint name = m_free.back();
    alGetError();
    alBufferData(name, alFormat, data, ALsizei(bytes), format.sampleRate);
    if (alGetError() != AL_NO_ERROR)
        return false;
    alSourceQueueBuffers(m_source, 1, &name);
    if (alGetError() != AL_NO_ERROR)
        return false;
    m_free.pop_back();
    m_queuedBytes.push_back(bytes);
    m_format = format;
    return true;
}

void AudioStream::play()
{
    // OpenAL starts at the head of the queue, so played buffers not yet reclaimed would sound
    // again, and a source that is already playing restarts. After the queue has run dry, this call
    // is needed to go on.
    if (m_source)
        alSourcePlay(m_source);
}

void AudioStream::stop()
{
    if (!m_source)
        return;
    alSourceStop(m_source);
    // Detaches the whole queue at once, which OpenAL allows only on a source that is not playing,
    // hence the stop before it. Bytes played but not yet reclaimed are dropped and no later
    // reclaim() reports them.
    alSourcei(m_source, AL_BUFFER, 0);
    m_free = m_buffers;
    m_queuedBytes.clear();
}

bool AudioStream::playing() const
{
    if (!m_source)
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

int64_t AudioStream::byteOffset() const
{
    if (!m_source)
        return 0;
    ALint offset = 0;
    // OpenAL counts from the start of the whole queue: with a played 4096-byte buffer not yet
    // reclaimed and 100 bytes into the next, this gives 4196. Calling reclaim() first makes the
    // count start at a later buffer.
    alGetSourcei(m_source, AL_BYTE_OFFSET, &offset);
    return offset;
}

void AudioStream::setGain(float gain)
{
    if (m_source)
        alSourcef(m_source, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

} // namespace platform::audio

} // namespace kelvra
