// The real output path in real time: OpenAL Soft's wave-file writer is the default device of the
// audio test executables (see AudioTestSupport.h), and what it wrote is read back afterwards.
#include "core/Folders.h"
#include "core/IniFile.h"
#include "media/MusicPlayer.h"
#include "media/SoundEffect.h"
#include "media/SoundRegistry.h"
#include "platform/Folders.h"
#include "platform/audio/AudioDevice.h"
#include "tests/media/audio/AudioTestSupport.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The frequencies of the loud 50 ms windows of a capture, rounded to 10 Hz, repeats merged.
std::vector<int> toneSequence(const std::vector<int16_t>& capture, int rate, std::vector<int>* counts = nullptr)
{
    std::vector<int> seq;
    const size_t window = size_t(rate / 20);
    for (size_t first = 0; first + window <= capture.size() / 2; first += window) {
        if (rmsOf(capture, first, window) < 1000.0)
            continue;
        const int hz = int(std::lround(frequencyOf(capture, first, window, rate) / 10.0)) * 10;
        if (seq.empty() || seq.back() != hz) {
            seq.push_back(hz);
            if (counts)
                counts->push_back(0);
        }
        if (counts)
            ++counts->back();
    }
    return seq;
}

} // namespace

TEST(WaveDevice, MusicIsStreamedSongAfterSongInRealTime)
{
    const std::string data = Sandbox::current()->path("data");
    ASSERT_TRUE(platform::makeFolders(data + "/Music", 0755));
    ::setenv("KELVRA_DATA_DIR", data.c_str(), 1);
    writeOggVorbis(data + "/Music/a.ogg", sineTone(44100, 2, 440.0, 0.6, 0.5), 44100, 2);
    writeOggVorbis(data + "/Music/b.ogg", sineTone(22050, 1, 660.0, 0.6, 0.5), 22050, 1);
    std::string settings;
    ASSERT_EQ(getSettingsIniPath(settings), 1);
    writeFile(settings, "[Sound]\n1=a.ogg\n1_state=1\n2=b.ogg\n2_state=1\nmusic_enabled=1\nmusic_volume=100\n");

    {
        MusicPlayer player;
        player.start();
        // The third start means both songs have been played out. The deadline only keeps a broken
        // build from hanging the suite.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (player.songsStarted() < 3 && player.isStreaming() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_GE(player.songsStarted(), 3);
        player.stop();
        EXPECT_FALSE(platform::audio::deviceIsOpen()) << "the device is closed and the capture complete";
    }
    ::unsetenv("KELVRA_DATA_DIR");

    int rate = 0;
    const std::vector<int16_t> capture = readWaveCapture(rate);
    ASSERT_EQ(rate, 44100);
    std::vector<int> counts;
    const std::vector<int> seq = toneSequence(capture, rate, &counts);
    // Windows that straddle a song's start or end show other values; the songs' own windows read
    // 440 Hz then 660 Hz, about twelve of each.
    std::vector<std::pair<int, int>> runs;
    for (size_t i = 0; i < seq.size(); ++i)
        if (counts[i] >= 5)
            runs.push_back({ seq[i], counts[i] });
    ASSERT_GE(runs.size(), 2u) << "capture of " << capture.size() / 2 << " frames";
    EXPECT_EQ(runs[0].first, 440);
    EXPECT_EQ(runs[1].first, 660);
}

TEST(WaveDevice, EffectIsHeardAtItsLevel)
{
    const std::string path = Sandbox::current()->path("tone.wav");
    writeFile(path, waveFile(sineTone(44100, 2, 1000.0, 0.3, 0.5), 44100, 2));
    SoundRegistry::init();
    ASSERT_TRUE(SoundRegistry::hasOutput());
    {
        SoundEffect sound;
        ASSERT_EQ(sound.load(path, 1), 1);
        ASSERT_EQ(sound.setVolume(-602), 1);
        ASSERT_EQ(sound.play(0), 1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (sound.isPlaying() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(sound.isPlaying());
    }
    SoundRegistry::freeAll();
    ASSERT_FALSE(platform::audio::deviceIsOpen());

    int rate = 0;
    const std::vector<int16_t> capture = readWaveCapture(rate);
    ASSERT_EQ(rate, 44100);
    size_t loud = 0;
    double peakRms = 0.0;
    for (size_t first = 0; first + 441 <= capture.size() / 2; first += 441) {
        const double r = rmsOf(capture, first, 441);
        if (r > 1000.0)
            ++loud;
        peakRms = std::max(peakRms, r);
    }
    EXPECT_NEAR(double(loud), 30.0, 2.0) << "0.3 s in 10 ms blocks";
    EXPECT_NEAR(peakRms, 0.5 * 0.5003 * 32767 / std::sqrt(2.0), 60.0);
}
