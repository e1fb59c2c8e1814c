// MusicPlayer: the stream, the streaming thread and its control from the UI thread.
#include "media/MusicPlayer.h"

#include "core/IniFile.h"
#include "platform/audio/AudioDevice.h"

#include <cmath>

namespace kelvra {

namespace {

// Four buffers of 44100 bytes: a second of 44.1 kHz stereo queued ahead, more for smaller formats.
constexpr int kBuffers = 4;
constexpr int kChunkBytes = 44100;

float gainOf(int32_t hundredthsOfDb)
{
    return hundredthsOfDb <= -10000 ? 0.0f : float(std::pow(10.0, hundredthsOfDb / 2000.0));
}

} // namespace

MusicPlayer& MusicPlayer::instance()
{
    static MusicPlayer player;
    return player;
}

void MusicPlayer::start()
{
    std::lock_guard<std::mutex> control(m_controlMutex);
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (m_stream.isOpen())
            return;
    }
    ensurePlaylist();
    int32_t enabled = 0;
    if (!readSettingInt("Sound", "music_enabled", enabled) || enabled == 0)
        return;
    int32_t volume = 0;
    const bool hasVolume = readSettingInt("Sound", "music_volume", volume) != 0;

    // stop() joined any earlier thread; one that ended by itself left the stream open, and then
    // start() returned above.
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (!openStream())
        return;
    if (hasVolume)
        m_stream.setGain(gainOf(volumeLevel(volume)));
    m_threadRunning = true;
    m_thread = std::thread(&MusicPlayer::run, this);
}

void MusicPlayer::stop()
{
    std::lock_guard<std::mutex> control(m_controlMutex);
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        closeStream();
        m_wake.notify_all();
    }
    // The thread holds this mutex for its whole run.
    { std::lock_guard<std::mutex> wait(m_threadMutex); }
    if (m_thread.joinable())
        m_thread.join();
}

void MusicPlayer::next()
{
    std::lock_guard<std::mutex> control(m_controlMutex);
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (!m_playing)
        return;
    stopBuffer();
    m_poked = true;
    m_wake.notify_all();
}

int MusicPlayer::setVolume(int volume)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (!m_stream.isOpen())
        return 0;
    m_stream.setGain(gainOf(volumeLevel(volume)));
    return 1;
}

bool MusicPlayer::isStreaming() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_threadRunning;
}

void MusicPlayer::setPollInterval(std::chrono::milliseconds interval)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_pollInterval = interval;
}

bool MusicPlayer::runCycles(int cycles)
{
    std::unique_lock<std::mutex> lock(m_stateMutex);
    // While this lock is held the thread is between cycles, so every cycle counted from here on
    // begins after the call.
    const uint64_t target = m_cycles + uint64_t(cycles);
    while (m_threadRunning && m_cycles < target) {
        m_poked = true;
        m_wake.notify_all();
        m_cycleDone.wait(lock);
    }
    return m_cycles >= target;
}

int MusicPlayer::songsStarted() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_songsStarted;
}

void MusicPlayer::run()
{
    std::lock_guard<std::mutex> threadLock(m_threadMutex);
    std::unique_lock<std::mutex> lock(m_stateMutex);
    for (;;) {
        m_poked = false;
        // A closed stream is the signal to end; a lost device ends the streaming too.
        if (!m_stream.isOpen() || !platform::audio::deviceConnected())
            break;
        bool rest = true;
        if (m_playing) {
            if (!refill()) {
                // The song has been played out: the next one starts at once.
                stopBuffer();
                rest = false;
            }
        } else if (!startNextSong()) {
            break;
        }
        // A cycle counts once its work is done and the thread rests; the one that ends a song goes
        // straight on to start the next.
        if (rest) {
            ++m_cycles;
            m_cycleDone.notify_all();
            m_wake.wait_for(lock, m_pollInterval, [this] { return m_poked || !m_stream.isOpen(); });
        }
    }
    m_threadRunning = false;
    m_cycleDone.notify_all();
}

bool MusicPlayer::openStream()
{
    m_playing = false;
    m_playedBytes = 0;
    m_songsStarted = 0;
    return m_stream.open(kBuffers);
}

void MusicPlayer::closeStream()
{
    m_stream.close();
    m_reader.close();
    m_playing = false;
    m_playedBytes = 0;
}

// Opens the next enabled song and queues its first chunks. False when there is none, or it cannot
// be opened or brings no sound: the streaming ends then.
bool MusicPlayer::startNextSong()
{
    std::string path;
    if (!nextSong(path))
        return false;
    m_stream.stop();
    if (!m_reader.openSong(path, kChunkBytes, false))
        return false;
    m_songDecoded = false;
    m_playedBytes = 0;
    if (!refill())
        return false;
    m_playing = true;
    ++m_songsStarted;
    return true;
}

// Takes back the played buffers and fills the free ones. False once the song has been played out.
bool MusicPlayer::refill()
{
    m_playedBytes += m_stream.reclaim();
    while (!m_songDecoded && m_stream.freeBuffers() > 0) {
        const int bytes = m_reader.decodeChunk();
        if (bytes > 0 && !m_stream.queue(m_reader.format(), m_reader.buffer(), size_t(bytes)))
            m_songDecoded = true;
        if (bytes < m_reader.chunkBytes())
            m_songDecoded = true;
    }
    if (m_stream.queuedBuffers() == 0)
        return false;
    // The first chunks of a song, or the queue ran dry before this refill.
    if (!m_stream.playing())
        m_stream.play();
    return true;
}

void MusicPlayer::stopBuffer()
{
    m_stream.stop();
    m_reader.close();
    m_playing = false;
}

} // namespace kelvra
