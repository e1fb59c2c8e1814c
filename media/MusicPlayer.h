#pragma once
// Background music: the play list of Ogg Vorbis songs in section "Sound" of the user settings,
// played one after another by a streaming thread of its own into a queued output source.
//
// Implemented: [x] play list, defaults from Music/music.ini, next enabled song
//              [x] a std::thread that refills the output every 50 ms, each song in its own rate
//                  and channel count (the output resamples)
//              [x] stop() wakes the thread and joins it; no thread outlives its player
//              [x] next() skips to the following song
//              [x] a song that cannot be opened or decoded ends the streaming; the stream stays
//                  open and silent, and start() does nothing until stop()
//              [x] a lost output device ends the streaming the same way
//
// Locking: the thread holds the thread mutex for its whole run and the state mutex for each cycle
// of work; the UI thread takes the state mutex to change the state (stop, next, volume) and then,
// in stop(), the thread mutex to wait for the thread, never both at once. The settings are read
// and written through the ini engine, whose own lock guards the file.

#include "media/OggStreamReader.h"
#include "platform/audio/AudioStream.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvra {

struct PlaylistEntry {
    std::string name;  // relative to the Music folder
    int32_t state { 1 }; // non-zero: enabled
    bool operator==(const PlaylistEntry&) const = default;
};

class MusicPlayer {
public:
    MusicPlayer() = default;
    ~MusicPlayer() { stop(); }
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // The program's player.
    static MusicPlayer& instance();

    // Opens the stream and starts the thread, unless the stream is open already or
    // "music_enabled" is missing or 0. Seeds the play list first when it is missing.
    void start();
    // Closes the stream and waits for the thread. Returns at once when nothing runs.
    void stop();
    // Ends the current song; the thread goes on with the next one.
    void next();
    // 0..100 (50 gives -602 hundredths of a decibel). 1, or 0 without a stream.
    int setVolume(int volume);
    bool isStreaming() const;

    // The play list in section "Sound": keys "1", "2", ... and "1_state", ...; a missing state
    // takes the one before it (0 for the first).
    static void readPlaylist(std::vector<PlaylistEntry>& list);
    // Writes each entry's name and state; keys of a longer earlier list stay.
    static void writePlaylist(const std::vector<PlaylistEntry>& list);
    // copyDefaults() when key "1" is missing.
    static void ensurePlaylist();
    // music.ini's section "Music" into the play list, every song enabled, and the default switches.
    static void copyDefaults();
    // The next enabled song from "music_curent_song" on: 1 with its path, 0 when music is off or
    // no song is enabled. Writes "prev_curent_song" and "music_curent_song".
    static int nextSong(std::string& path);
    // A volume 0..100 as hundredths of a decibel.
    static int32_t volumeLevel(int volume);

    // Test seams: the refill period (50 ms); a wait until the thread has run `cycles` more cycles
    // of work, each one begun after the call (false when the thread ended first); the number of
    // songs started since the stream was opened.
    void setPollInterval(std::chrono::milliseconds interval);
    bool runCycles(int cycles);
    int songsStarted() const;

private:
    void run();
    bool openStream();
    void closeStream();
    bool startNextSong();
    bool refill();
    void stopBuffer();

    mutable std::mutex m_stateMutex;
    std::mutex m_threadMutex;
    std::mutex m_controlMutex; // start/stop/next from the UI thread, one at a time
    std::condition_variable m_wake;
    std::condition_variable m_cycleDone;
    std::thread m_thread;

    // Guarded by m_stateMutex.
    platform::audio::AudioStream m_stream;
    OggStreamReader m_reader;
    bool m_playing { false };
    bool m_songDecoded { false };
    int64_t m_playedBytes { 0 };
    bool m_threadRunning { false };
    bool m_poked { false };
    uint64_t m_cycles { 0 };
    int m_songsStarted { 0 };
    std::chrono::milliseconds m_pollInterval { 50 };
};

} // namespace kelvra
