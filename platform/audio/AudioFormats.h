#pragma once
// OpenAL's format code for a playable PCM format (0 when there is none). Used by the clip and the
// stream only.

#include "platform/audio/PcmFormat.h"

#include <AL/al.h>

namespace kelvra {

namespace platform::audio {

inline ALenum alFormatOf(const PcmFormat& f)
{
    if (!f.playable())
        return 0;
    if (f.channels == 1)
        return f.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return f.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// A source that plays what it is given: at the listener, no distance falloff, stereo unpanned.
void setPlainSource(ALuint source);

} // namespace platform::audio

} // namespace kelvra
