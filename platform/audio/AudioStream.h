#pragma once
// A sound fed piece by piece: a source with a queue of buffers. The feeder queues decoded chunks
// into free buffers and takes back the ones that have been played; the source plays the queue in
// order and stops when it runs dry. All chunks in the queue share one format; a new format needs
// stop() first.
//
// Implemented: [x] queue, reclaim, play, stop  [x] gain  [x] byte position inside the playing
//                  buffer  [ ] seeking (the feeder decodes from where it wants)
//
// A stream holds the sound device while it is open. One thread at a time may use a stream.

#include "platform/audio/PcmFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvra {

namespace platform::audio {

class AudioStream {
public:
    AudioStream() = default;
    ~AudioStream() { close(); }
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // A source and bufferCount buffers. False (nothing held) without a device.
    bool open(int bufferCount);
    void close();
    bool isOpen() const { return m_source != 0; }

    // Takes the buffers played to their end off the queue; answers how many bytes they held.
    int64_t reclaim();
    int freeBuffers() const { return int(m_free.size()); }
    int queuedBuffers() const { return int(m_buffers.size() - m_free.size()); }
    // Queues whole frames of data into a free buffer. False when none is free, the format is not
    // playable or differs from the queued chunks' format.
    bool queue(const PcmFormat& format, const void* data, size_t bytes);

    void play();
    // Stops and empties the queue: every buffer is free afterwards.
    void stop();
    bool playing() const;
    // Bytes played of the buffer at the head of the queue.
    int64_t byteOffset() const;
    // 0 (silent) .. 1; kept across stop().
    void setGain(float gain);

private:
    unsigned m_source { 0 };
    std::vector<unsigned> m_buffers;
    std::vector<unsigned> m_free;
    std::vector<size_t> m_queuedBytes; // bytes of each queued buffer, in queue order
    PcmFormat m_format;
};

} // namespace platform::audio

} // namespace kelvra
