// A whole sound in one OpenAL buffer played by one source.
#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioFormats.h"

#include <AL/al.h>
#include <AL/alext.h>

namespace kelvra {

namespace platform::audio {

void setPlainSource(ALuint source)
{
    // With a position relative to the listener, the zero position below stays at the listener
    // wherever it moves.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    // The extension is optional; without it a stereo sound still plays, through OpenAL's usual
    // channel mixing.
    if (alIsExtensionPresent("AL_SOFT_direct_channels"))
        alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
}

bool AudioClip::create(const PcmFormat& format, const void* data, size_t bytes)
{
    // A clip can be loaded again: the old sound goes first, so a failure below leaves the clip
    // empty and not with its former sound.
    release();
    const ALenum alFormat = alFormatOf(format);
    const size_t frame = size_t(format.frameBytes());
    // The last test keeps the size within ALsizei. With 4-byte frames it allows 536870911 frames,
    // which is 2147483644 bytes.
    if (!alFormat || !data || bytes < frame || bytes / frame > size_t(INT32_MAX) / frame)
        return false;
    bytes -= bytes % frame;
    if (!acquireDevice())
        return false;

    // Clears an error left by earlier calls, which the check below would otherwise take for its
    // own.
    alGetError();
    alGenBuffers(1, &m_buffer);
    if (alGetError() != AL_NO_ERROR) {
        m_buffer = 0;
        releaseDevice();
        return false;
    }
    alBufferData(m_buffer, alFormat, data, ALsizei(bytes), format.sampleRate);
    if (alGetError() == AL_NO_ERROR) {
        alGenSources(1, &m_source);
        if (alGetError() != AL_NO_ERROR)
            m_source = 0;
    }
    // Reached with no source both when the data was refused and when the source could not be made;
    // either way the buffer and the device hold are given back.
    if (!m_source) {
        alDeleteBuffers(1, &m_buffer);
        m_buffer = 0;
        releaseDevice();
        return false;
    }
    setPlainSource(m_source);
    alSourcei(m_source, AL_BUFFER, ALint(m_buffer));
    m_bytes = bytes;
    return true;
}

void AudioClip::release()
{
    if (!m_source)
        return;
    alSourceStop(m_source);
    // OpenAL refuses to delete a buffer that is still attached to a source, so it is detached
    // first.
    alSourcei(m_source, AL_BUFFER, 0);
    alDeleteSources(1, &m_source);
    alDeleteBuffers(1, &m_buffer);
    m_source = 0;
    m_buffer = 0;
    m_bytes = 0;
    releaseDevice();
}

void AudioClip::play(bool loop)
{
    if (!m_source)
        return;
    alSourcei(m_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(m_source);
}

void AudioClip::stop()
{
    // Rewinding also sets the position back to 0, where alSourceStop alone would leave the source
    // in the stopped state.
    if (m_source)
        alSourceRewind(m_source);
}

bool AudioClip::playing() const
{
    if (!m_source)
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void AudioClip::setGain(float gain)
{
    if (m_source)
        alSourcef(m_source, AL_GAIN, gain < 0.0f ? 0.0f : (gain > 1.0f ? 1.0f : gain));
}

int64_t AudioClip::byteOffset() const
{
    if (!m_source)
        return 0;
    ALint offset = 0;
    alGetSourcei(m_source, AL_BYTE_OFFSET, &offset);
    return offset;
}

void AudioClip::setByteOffset(int64_t offset)
{
    // The end itself is not a position: a clip of 100 bytes takes offsets 0 to 99, and others are
    // ignored.
    if (!m_source || offset < 0 || size_t(offset) >= m_bytes)
        return;
    alSourcei(m_source, AL_BYTE_OFFSET, ALint(offset));
}

} // namespace platform::audio

} // namespace kelvra
