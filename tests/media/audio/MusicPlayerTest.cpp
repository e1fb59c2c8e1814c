/*
 * Tests the music player, the Ogg reader and the Ogg player on songs encoded on the spot, plus the
 * playlist that ships with the program. The fixture gives each of its tests a data folder in the
 * sandbox, a settings file and a loopback device that mixes only when asked, so time advances by
 * rendered frames and not by the clock. A streaming test writes songs and settings, starts the
 * player, then alternates between rendering a slice and running one cycle of the music thread, and
 * judges the result by frequency and level. The settings file is shared state: the player reads
 * its playlist and switches from it and writes its position back.
 */
#include "core/DebugLog.h"
#include "core/Folders.h"
#include "core/IniFile.h"
#include "media/MusicPlayer.h"
#include "media/OggPlayer.h"
#include "media/OggStreamReader.h"
#include "media/SoundEffect.h"
#include "media/SoundRegistry.h"
#include "platform/Folders.h"
#include "platform/audio/AudioDevice.h"
#include "tests/media/audio/AudioTestSupport.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

constexpr int kRate = 44100;
// 2205 frames, the step in which play() advances.
constexpr int kSlice = kRate / 20; // 50 ms

class MusicPlayerTest : public testing::Test {
protected:
    // A failed ASSERT in here skips the test body. The variable is set before the settings path is
    // asked for, and the loopback device is chosen before a stream can open an output.
    void SetUp() override
    {
        m_data = Sandbox::current()->path("data");
        ASSERT_TRUE(platform::makeFolders(m_data + "/Music", 0755));
        ::setenv("KELVRA_DATA_DIR", m_data.c_str(), 1);
        std::string settings;
        ASSERT_EQ(getSettingsIniPath(settings), 1);
        // Cuts the file name off the ini path, because the folder has to exist before the tests
        // write the file.
        ASSERT_TRUE(platform::makeFolders(settings.substr(0, settings.rfind('/')), 0700));
        platform::audio::useLoopbackDevice(kRate);
    }
    void TearDown() override
    {
        // The stream must let go of the output before the loopback choice is undone; the two
        // checks between hold for each test of this fixture, even one that ended early.
        m_player.stop();
        EXPECT_FALSE(m_player.isStreaming());
        EXPECT_FALSE(platform::audio::deviceIsOpen());
        platform::audio::useLoopbackDevice(0);
        ::unsetenv("KELVRA_DATA_DIR");
    }

    // Takes the complete text, section header included.
    void settings(const std::string& text)
    {
        std::string path;
        getSettingsIniPath(path);
        writeFile(path, text);
    }
    std::string song(const std::string& name, int rate, int channels, double hz, double seconds)
    {
        const std::string path = m_data + "/Music/" + name;
        // The same rate and channel count go to the tone and to the encoder; if they differed, the
        // song would play at another pitch.
        writeOggVorbis(path, sineTone(rate, channels, hz, seconds, 0.5), rate, channels);
        return path;
    }
    int setting(const char* key)
    {
        // No test expects -999, so a read that leaves the value alone shows up as a mismatch.
        int32_t v = -999;
        readSettingInt("Sound", key, v);
        return v;
    }
    // Renders slice after slice, letting the thread refill between them.
    std::vector<int16_t> play(double seconds)
    {
        std::vector<int16_t> out;
        // Rounds to whole slices: 0.3 seconds become 6 slices or 13230 frames, 2.5 seconds become
        // 50.
        for (int i = 0; i < int(seconds * 20 + 0.5); ++i) {
            std::vector<int16_t> slice = renderLoopback(kSlice);
            out.insert(out.end(), slice.begin(), slice.end());
            // The result is ignored, so rendering goes on even when the thread has ended.
            m_player.runCycles(1);
        }
        return out;
    }

    std::string m_data;
    MusicPlayer m_player;
};

} // namespace

TEST_F(MusicPlayerTest, PlaylistIsSeededFromMusicIniOnce)
{
    // Key 3 is missing, which ends the list: key 4 is never reached. The doubled backslash is a
    // single one in the file.
    writeFile(m_data + "/Music/music.ini", "[Music]\n1=a.ogg\n2=Sub\\b.ogg\n4=skipped.ogg\n");
    MusicPlayer::ensurePlaylist();
    std::vector<PlaylistEntry> list;
    MusicPlayer::readPlaylist(list);
    EXPECT_EQ(list, (std::vector<PlaylistEntry> { { "a.ogg", 1 }, { "Sub\\b.ogg", 1 } }));
    EXPECT_EQ(setting("music_enabled"), 1);
    EXPECT_EQ(setting("effects_enabled"), 1);
    EXPECT_EQ(setting("music_volume"), 50);
    EXPECT_EQ(setting("music_curent_song"), 1);

    // Writes one entry over key 1 and leaves key 2 alone, so the list read back has two entries,
    // the new one with its state 0.
    MusicPlayer::writePlaylist({ { "c.ogg", 0 } });
    MusicPlayer::ensurePlaylist(); // key "1" exists now: nothing is copied
    MusicPlayer::readPlaylist(list);
    EXPECT_EQ(list, (std::vector<PlaylistEntry> { { "c.ogg", 0 }, { "Sub\\b.ogg", 1 } }))
        << "keys of the longer earlier list stay";
}

TEST_F(MusicPlayerTest, SeedingAnEmptyListKeepsTheSwitchesAUserSet)
{
    writeFile(m_data + "/Music/music.ini", "[Music]\n1=a.ogg\n");
    // Both values differ from the defaults 1 and 50 seen in the test above, so an overwrite would
    // be noticed.
    writeSettingInt("Sound", "music_enabled", 0);
    writeSettingInt("Sound", "music_volume", 80);
    MusicPlayer::ensurePlaylist();
    std::vector<PlaylistEntry> list;
    MusicPlayer::readPlaylist(list);
    EXPECT_EQ(list, (std::vector<PlaylistEntry> { { "a.ogg", 1 } }));
    EXPECT_EQ(setting("music_enabled"), 0);
    EXPECT_EQ(setting("music_volume"), 80);
    EXPECT_EQ(setting("effects_enabled"), 1) << "a missing switch gets its default";
}

TEST_F(MusicPlayerTest, MissingStateTakesThePreviousOne)
{
    // The state carries forward from the last key that has one: song 3 inherits 1 from song 2,
    // song 5 inherits 0 from song 4.
    settings("[Sound]\n1=a.ogg\n2=b.ogg\n2_state=1\n3=c.ogg\n4=d.ogg\n4_state=0\n5=e.ogg\n");
    std::vector<PlaylistEntry> list;
    MusicPlayer::readPlaylist(list);
    // ASSERT, because the lines below index five entries.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].state, 0) << "the first takes 0";
    EXPECT_EQ(list[1].state, 1);
    EXPECT_EQ(list[2].state, 1);
    EXPECT_EQ(list[3].state, 0);
    EXPECT_EQ(list[4].state, 0);
}

// The current number names the song to try first, and after the call it names the one following
// the song returned. From 3, with 3 and 4 disabled, the search wraps to song 1, so current becomes
// 2, while previous keeps the 3 it started from. Where the expected result is 0, the last three
// columns are not compared.
TEST_F(MusicPlayerTest, NextSongSkipsDisabledSongsAndWraps)
{
    struct Case {
        const char* name;
        const char* sound;
        int result;
        const char* song;
        int current, previous;
    } cases[] = {
        { "3 and 4 disabled, from 3", "music_curent_song=3\n1_state=1\n2_state=1\n3_state=0\n4_state=0\n", 1, "s1.ogg", 2, 3 },
        { "from 0 wraps to the last", "music_curent_song=0\n1_state=1\n2_state=1\n3_state=1\n4_state=1\n", 1, "s4.ogg", 1, 0 },
        { "from 2", "music_curent_song=2\n1_state=1\n2_state=1\n3_state=1\n4_state=1\n", 1, "s2.ogg", 3, 2 },
        { "missing current is 1", "1_state=1\n", 1, "s1.ogg", 2, 1 },
        { "all disabled", "music_curent_song=2\n1_state=0\n", 0, "", -999, -999 },
        { "music off", "music_enabled=0\n1_state=1\n", 0, "", -999, -999 },
    };
    for (const Case& c : cases) {
        std::string text = std::string("[Sound]\n1=s1.ogg\n2=s2.ogg\n3=s3.ogg\n4=s4.ogg\n") + c.sound;
        // Lines added at the end still fall into the [Sound] section; only the case that turns
        // music off brings its own switch.
        if (text.find("music_enabled") == std::string::npos)
            text += "music_enabled=1\n";
        // nextSong() writes its position back, so each case starts from a newly written file.
        settings(text);
        std::string path;
        EXPECT_EQ(MusicPlayer::nextSong(path), c.result) << c.name;
        if (c.result) {
            EXPECT_EQ(path, m_data + "/Music/" + c.song) << c.name;
            EXPECT_EQ(setting("music_curent_song"), c.current) << c.name;
            EXPECT_EQ(setting("prev_curent_song"), c.previous) << c.name;
        }
    }
}

TEST(MusicVolume, PercentToHundredthsOfDecibel)
{
    // The values follow 2000 x log10(volume / 100), cut towards zero: 50 gives -602.06 and so
    // -602, 99 gives -8.73 and so -8. Volumes outside 0 to 100 take the value of the nearer end.
    const std::pair<int, int32_t> cases[] = { { -5, -10000 }, { 0, -10000 }, { 1, -4000 }, { 50, -602 },
                                              { 99, -8 }, { 100, 0 }, { 150, 0 } };
    for (auto [volume, level] : cases)
        EXPECT_EQ(MusicPlayer::volumeLevel(volume), level) << volume;
}

TEST_F(MusicPlayerTest, StopWithNothingRunningAndStartWithMusicOff)
{
    // stop() has to be harmless on a player that was never started.
    m_player.stop();
    settings("[Sound]\n1=a.ogg\n1_state=1\nmusic_enabled=0\n");
    m_player.start();
    EXPECT_FALSE(m_player.isStreaming());
    EXPECT_EQ(m_player.setVolume(50), 0) << "no stream";
}

// Two songs of different rates and channel counts, each played at its own pitch, one after the
// other with a gap of at most one refill period, then the first again.
TEST_F(MusicPlayerTest, StreamsSongsBackToBackAtTheirOwnPitch)
{
    song("a.ogg", 44100, 2, 440.0, 1.0);
    song("b.ogg", 22050, 1, 880.0, 1.0);
    settings("[Sound]\n1=a.ogg\n1_state=1\n2=b.ogg\n2_state=1\nmusic_enabled=1\nmusic_volume=100\nmusic_curent_song=1\n");
    m_player.start();
    ASSERT_TRUE(m_player.runCycles(1));
    const std::vector<int16_t> out = play(2.5);
    // Two songs of one second and their gaps fit into 2.5 seconds, so the first song has begun
    // once more by then.
    EXPECT_EQ(m_player.songsStarted(), 3);

    // The first song fills the first second; the second one, an octave higher, starts within a
    // refill period of its end.
    size_t start2 = 90;
    // Steps through windows of 441 frames, 10 ms each, from 900 ms on. 660 Hz is halfway between
    // the two tones, and a silent window counts as 0 Hz, so the gap is stepped over as well. The
    // limit of 200 ends the search if the second song never comes.
    while (start2 < 200 && frequencyOf(out, 441 * start2, 441, kRate) < 660.0)
        ++start2;
    EXPECT_GE(start2, 100u);
    EXPECT_LE(start2, 115u) << "the second song starts at " << start2 * 10 << " ms";
    // Windows of 100 ms starting at 50 ms; the last covers 850 to 950 ms and so stays clear of the
    // song's end.
    for (size_t w = 0; w < 9; ++w)
        EXPECT_NEAR(frequencyOf(out, 441 * (10 * w + 5), 4410, kRate), 440.0, 3.0) << "window " << w;
    for (size_t w = 0; w < 9; ++w)
        EXPECT_NEAR(frequencyOf(out, 441 * (start2 + 10 * w + 5), 4410, kRate), 880.0, 5.0) << "window " << w;
    // A level check as well, because a frequency can be measured on a very faint tone too.
    EXPECT_GT(rmsOf(out, 441 * (start2 + 20), 4410), 3000.0) << "the mono song is heard";

    m_player.stop();
    EXPECT_FALSE(m_player.isStreaming());
    EXPECT_FALSE(platform::audio::deviceIsOpen()) << "the stream let go of the output";
}

TEST_F(MusicPlayerTest, VolumeFiftyHalvesTheLevel)
{
    song("a.ogg", 44100, 2, 440.0, 2.0);
    settings("[Sound]\n1=a.ogg\n1_state=1\nmusic_enabled=1\nmusic_volume=100\n");
    m_player.start();
    ASSERT_TRUE(m_player.runCycles(1));
    const std::vector<int16_t> full = play(0.3);
    // Changed while the song plays, so both measurements come from the same stream.
    ASSERT_EQ(m_player.setVolume(50), 1);
    const std::vector<int16_t> half = play(0.3);
    // Skips the first 100 ms of each part, where the gain may still be moving, and compares the
    // remaining 200 ms. A ratio does not depend on the exact level the encoder kept; -602
    // hundredths of a decibel is a factor of 0.5.
    EXPECT_NEAR(rmsOf(half, 4410, 8820) / rmsOf(full, 4410, 8820), 0.5, 0.01);
}

TEST_F(MusicPlayerTest, NextGoesOnWithTheFollowingSong)
{
    song("a.ogg", 44100, 2, 440.0, 2.0);
    song("b.ogg", 44100, 2, 660.0, 2.0);
    settings("[Sound]\n1=a.ogg\n1_state=1\n2=b.ogg\n2_state=1\nmusic_enabled=1\nmusic_volume=100\n");
    m_player.start();
    ASSERT_TRUE(m_player.runCycles(1));
    // Only 0.3 of the song's 2 seconds are played, so the change that follows can only come from
    // next().
    const std::vector<int16_t> before = play(0.3);
    EXPECT_NEAR(frequencyOf(before, 441, 8820, kRate), 440.0, 3.0);
    m_player.next();
    ASSERT_TRUE(m_player.runCycles(1));
    const std::vector<int16_t> after = play(0.3);
    EXPECT_NEAR(frequencyOf(after, 441, 8820, kRate), 660.0, 4.0);
    EXPECT_EQ(m_player.songsStarted(), 2);
}

TEST_F(MusicPlayerTest, SongThatCannotBeDecodedEndsStreamingUntilStop)
{
    // The text starts with the mark of an Ogg page but holds no complete page. The good song is
    // switched off, so the playlist offers nothing else.
    writeFile(m_data + "/Music/bad.ogg", "OggS but nothing more");
    song("good.ogg", 44100, 2, 440.0, 0.5);
    settings("[Sound]\n1=bad.ogg\n1_state=1\n2=good.ogg\n2_state=0\nmusic_enabled=1\n");
    m_player.start();
    EXPECT_FALSE(m_player.runCycles(1)) << "the thread ended";
    EXPECT_FALSE(m_player.isStreaming());
    m_player.start(); // the stream stays open: nothing starts
    EXPECT_FALSE(m_player.isStreaming());
    EXPECT_EQ(m_player.songsStarted(), 0);

    m_player.stop();
    // Swaps the switches while the player is stopped, so the new start finds only the good song.
    writeSettingInt("Sound", "2_state", 1);
    writeSettingInt("Sound", "1_state", 0);
    m_player.start();
    ASSERT_TRUE(m_player.runCycles(1));
    EXPECT_EQ(m_player.songsStarted(), 1);
    EXPECT_GT(rmsOf(play(0.1), 0, kSlice), 1000.0);
}

TEST_F(MusicPlayerTest, StopWakesAndJoinsTheThread)
{
    song("a.ogg", 44100, 2, 440.0, 1.0);
    settings("[Sound]\n1=a.ogg\n1_state=1\nmusic_enabled=1\n");
    // With a period of an hour the test would hang if stop() slept until the next refill.
    m_player.setPollInterval(std::chrono::hours(1)); // stop() must not wait for the period
    m_player.start();
    ASSERT_TRUE(m_player.runCycles(1));
    EXPECT_TRUE(m_player.isStreaming());
    m_player.stop();
    EXPECT_FALSE(m_player.isStreaming());
    EXPECT_FALSE(platform::audio::deviceIsOpen());
    // A second stop in a row must do nothing.
    m_player.stop();
}

// Under AddressSanitizer: cut and damaged songs are refused or end their decoding; nothing more.
TEST_F(MusicPlayerTest, DamagedOggFilesAreRefusedOrEndSafely)
{
    const std::string good = song("good.ogg", 22050, 2, 440.0, 0.3);
    const std::string bytes = readFile(good);
    ASSERT_GT(bytes.size(), 1000u);
    const std::string path = Sandbox::current()->path("damaged.ogg");
    OggStreamReader reader;
    // A refused song returns at once. The cap of 1000 chunks bounds the loop if damaged data keeps
    // yielding sound; the intact song has 6615 frames of 4 bytes, which is 7 chunks.
    auto decodeAll = [&] {
        if (!reader.openSong(path, 4096, false))
            return;
        for (int i = 0; i < 1000 && reader.decodeChunk() > 0; ++i) { }
        reader.close();
    };
    // Starts with an empty file, then cuts the song at growing lengths, through headers and audio
    // alike.
    for (size_t n = 0; n < bytes.size(); n += 61) {
        writeFile(path, bytes.substr(0, n));
        decodeAll();
    }
    uint32_t x = 99;
    for (int round = 0; round < 200; ++round) {
        std::string copy = bytes;
        for (int k = 0; k < 6; ++k) {
            // A generator with a fixed seed, so a failing round comes back on the next run; the
            // unsigned product wraps by definition. Its middle bits pick the place and its top
            // byte the new value.
            x = x * 214013 + 2531011;
            copy[(x >> 8) % copy.size()] = char(x >> 24);
        }
        writeFile(path, copy);
        decodeAll();
    }
    writeFile(path, std::string(5000, '\0'));
    EXPECT_EQ(reader.openSong(path, 4096, false), 0);
}

TEST_F(MusicPlayerTest, LoopingReaderStartsAgainAndAnEmptySongDoesNotSpin)
{
    const std::string path = song("short.ogg", 8000, 1, 400.0, 0.1); // 1600 bytes of sound
    OggStreamReader reader;
    ASSERT_EQ(reader.openSong(path, 16000, true), 1);
    // 0.1 seconds at 8000 Hz mono are 800 samples or 1600 bytes, so filling one chunk of 16000
    // takes ten passes.
    EXPECT_EQ(reader.decodeChunk(), 16000) << "ten times round";
    // Opened again without a close in between, now without looping: the chunk comes back short and
    // the next one is 0.
    ASSERT_EQ(reader.openSong(path, 16000, false), 1);
    EXPECT_EQ(reader.decodeChunk(), 1600);
    EXPECT_EQ(reader.decodeChunk(), 0);
    EXPECT_EQ(reader.format().channels, 1);
    EXPECT_EQ(reader.format().sampleRate, 8000);
    EXPECT_EQ(reader.totalSamples(), 800);
}

TEST_F(MusicPlayerTest, OggPlayerPlaysThroughItsOwnersUpdatesAndStopsAtTheEnd)
{
    const std::string path = song("jingle.ogg", 22050, 2, 440.0, 0.5);
    OggPlayer player;
    EXPECT_EQ(player.open(path), 0) << "not initialised";
    ASSERT_EQ(player.init(), 1);
    ASSERT_EQ(player.open(path), 1);
    player.play();
    std::vector<int16_t> out;
    // One second of output for half a second of sound, so the end falls inside the loop and
    // update() gets to see it.
    for (int i = 0; i < 20; ++i) {
        std::vector<int16_t> slice = renderLoopback(kSlice);
        out.insert(out.end(), slice.begin(), slice.end());
        player.update();
    }
    EXPECT_NEAR(frequencyOf(out, 4410, 8820, kRate), 440.0, 3.0);
    EXPECT_FALSE(player.isPlaying());
    // The song ends near frame 22050; the window from 30000 to 40000 leaves room for the last
    // buffers to run out.
    EXPECT_EQ(rmsOf(out, 30000, 10000), 0.0) << "silent after its half second";
}

TEST(ShippedMusic, PlayListNamesSongsThatDecode)
{
    // Reads the program's own data folder and not the sandbox.
    const std::string music = platform::programDataFolder() + "Music/";
    std::vector<std::pair<std::string, std::string>> entries;
    ASSERT_EQ(readIniSection(music + "music.ini", "Music", entries), 1);
    ASSERT_GE(entries.size(), 2u);
    for (const auto& [key, name] : entries) {
        OggStreamReader reader;
        ASSERT_EQ(reader.openSong(music + name, 44100, false), 1) << name;
        // More than ten seconds of sound, so the first chunk of 44100 bytes must come back full.
        EXPECT_GT(reader.totalSamples(), 10 * reader.format().sampleRate) << name;
        EXPECT_EQ(reader.decodeChunk(), reader.chunkBytes()) << name;
    }
}

// An unplugged headset: the music thread ends (the stream stays open and silent until stop()) and
// the sound registry says so once; nothing else changes.
TEST_F(MusicPlayerTest, LostDeviceEndsTheMusicAndIsReportedOnce)
{
    // The log is read back from the sandbox root below, so the working folder moves there before
    // the console is opened.
    ASSERT_EQ(::chdir(Sandbox::current()->root().c_str()), 0);
    ASSERT_GT(consoleOpen(), 2);
    song("a.ogg", 44100, 2, 440.0, 2.0);
    settings("[Sound]\n1=a.ogg\n1_state=1\nmusic_enabled=1\n");
    SoundRegistry::init();
    SoundEffect sound;
    const std::string wav = Sandbox::current()->path("tone.wav");
    writeFile(wav, waveFile(sineTone(8000, 1, 500.0, 0.1, 0.5), 8000, 1));
    ASSERT_EQ(sound.load(wav, 1), 1);
    m_player.start();
    ASSERT_TRUE(m_player.runCycles(1));

    platform::audio::simulateDeviceLoss();
    EXPECT_FALSE(m_player.runCycles(1)) << "the thread ended";
    EXPECT_FALSE(m_player.isStreaming());
    // Called twice, so a message repeated on each walk would appear in the log a second time.
    SoundRegistry::updateAll();
    SoundRegistry::updateAll();
    EXPECT_TRUE(sound.isLoaded());
    m_player.stop();
    SoundRegistry::freeAll();
    // Closed before reading, so the log is complete.
    consoleClose();
    const std::string log = readFile(Sandbox::current()->path("console.txt"));
    const std::string line = "Sound: the sound output has gone; sounds stay silent";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    // Searches again from one character past the first hit. The ASSERT above matters here: a
    // failed find plus one would wrap to 0.
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << log;
}
