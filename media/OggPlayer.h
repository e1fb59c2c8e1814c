#pragma once
// A single Ogg Vorbis song played without a thread: its owner calls update() regularly (every
// frame) and the player refills its output queue then.
//
// Implemented: [x] init, open, play, stop, update  [x] the song's own rate and channel count
//              [x] the output stops by itself once the song's last chunk has been played
//
// One thread only (its owner's).

#include "media/OggStreamReader.h"
#include "platform/audio/AudioStream.h"

#include <string>

namespace kelvra {

class OggPlayer : public OggStreamReader {
public:
    static constexpr int kChunkBytes = 0x20000;

    OggPlayer() = default;
    ~OggPlayer() override;

    // Takes a hold on the sound output. 1, or 0 without one.
    int init();
    // Opens the song and queues its first two chunks. 1, or 0 when not initialised or the song
    // cannot be opened.
    int open(const std::string& path);
    void play();
    // Stops and drops the queued chunks; open() again to play the song anew.
    void stop();
    // Refills the chunks played since the last call.
    void update();
    bool isPlaying() const { return m_stream.playing(); }

private:
    void queueChunk();

    bool m_initialised { false };
    bool m_hasBuffer { false };
    bool m_endReached { false };
    platform::audio::AudioStream m_stream;
};

} // namespace kelvra
