/*
 * Tests single sounds and the registry that holds them: levels, looping, fades, the limit on
 * loaded sounds, refused files and a machine without output. The fixture puts a loopback device
 * under the registry, so sound is mixed only when a test renders, while fades advance only by
 * update calls; the two clocks are independent, and a test can count fade steps exactly. Loading
 * puts a sound into the registry, and unloading or deleting takes it out, but the test keeps
 * owning the object. The frame factor is global state that the fade tests depend on and the
 * fixture puts back afterwards.
 */
#include "core/DebugLog.h"
#include "core/GlobalParam.h"
#include "media/SoundEffect.h"
#include "media/SoundRegistry.h"
#include "platform/audio/AudioDevice.h"
#include "tests/media/audio/AudioTestSupport.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <unistd.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

constexpr int kRate = 44100;

// Sounds on the loopback output, mixed only when a test renders; the frame factor of a 14 ms frame.
class SoundEffectTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Chosen before the registry starts, so that init() finds this device and not the default
        // one.
        platform::audio::useLoopbackDevice(kRate);
        SoundRegistry::init();
        ASSERT_TRUE(SoundRegistry::hasOutput());
        // About 71.43; the step of a fade depends on it, so tests that count with rounder numbers
        // set 100 themselves.
        GlobalParam::setFrameFactor(1000.0 / 14.0);
    }
    void TearDown() override
    {
        // The sounds of the test body are gone by now; this frees what the registry still holds,
        // so the check at the end can demand a closed device.
        SoundRegistry::freeAll();
        platform::audio::useLoopbackDevice(0);
        GlobalParam::setFrameFactor(100.0);
        EXPECT_FALSE(platform::audio::deviceIsOpen()) << "a sound still holds the output";
    }

    // A stereo 1 kHz tone at half scale (stereo plays unpanned, so the output is the file's level).
    std::string toneFile(const std::string& name, double seconds)
    {
        std::string path = Sandbox::current()->path(name);
        // Written at the device's own rate, so no resampling changes the level.
        writeFile(path, waveFile(sineTone(kRate, 2, 1000.0, seconds, 0.5), kRate, 2));
        return path;
    }
};

} // namespace

// The output smooths every change of gain, start and stop over a mix period (a little over 2048
// frames on the loopback device), so levels are measured after 4096 frames.
constexpr size_t kSettle = 4096;

TEST_F(SoundEffectTest, LevelInHundredthsOfDecibel)
{
    SoundEffect sound;
    ASSERT_EQ(sound.load(toneFile("tone.wav", 0.5), 100), 1);
    ASSERT_EQ(sound.play(0), 1);
    // Renders 8192 frames, drops the first 4096 and measures the rest.
    const double full = rmsOf(renderLoopback(8192), kSettle, 4096);
    // A sine's root mean square is its peak divided by the square root of 2: 16383.5 / 1.414 is
    // about 11585.
    EXPECT_NEAR(full, 0.5 * 32767 / std::sqrt(2.0), 100.0);

    ASSERT_EQ(sound.setVolume(-602), 1);
    // Played again before measuring, because the 22050 frames of the file would not last through
    // all the renders of this test.
    ASSERT_EQ(sound.play(0), 1);
    const double half = rmsOf(renderLoopback(8192), kSettle, 4096);
    EXPECT_NEAR(half / full, 0.5, 0.005);

    // Above 0 dB is refused and the level stays; below silence is silence.
    EXPECT_EQ(sound.setVolume(100), 0);
    int32_t level = 0;
    ASSERT_EQ(sound.getVolume(level), 1);
    EXPECT_EQ(level, -602);
    ASSERT_EQ(sound.play(0), 1);
    EXPECT_NEAR(rmsOf(renderLoopback(8192), kSettle, 4096) / full, 0.5, 0.005);
    // Accepted but held at -10000, unlike a value above 0, which is turned down.
    EXPECT_EQ(sound.setVolume(-20000), 1);
    ASSERT_EQ(sound.getVolume(level), 1);
    EXPECT_EQ(level, -10000);
    EXPECT_EQ(rmsOf(renderLoopback(8192), kSettle, 4096), 0.0);
}

TEST_F(SoundEffectTest, PlaysOnceOrLoopsAndStops)
{
    SoundEffect sound;
    ASSERT_EQ(sound.load(toneFile("short.wav", 0.1), 7), 1);

    ASSERT_EQ(sound.play(0), 1);
    // Four times the length of the 4410-frame sound, so there is room to see it end or repeat.
    std::vector<int16_t> once = renderLoopback(4 * 4410);
    EXPECT_GT(rmsOf(once, 0, 4000), 5000.0);
    // Begins 90 frames after the end of the data and demands exact zeros.
    EXPECT_EQ(rmsOf(once, 4500, 4410 * 3 - 100), 0.0) << "a sound played once ends with its data";
    EXPECT_FALSE(sound.isPlaying());

    ASSERT_EQ(sound.play(1), 1);
    std::vector<int16_t> looped = renderLoopback(4 * 4410);
    // Measures within each repetition, so a loop that stops after one or two rounds fails at its
    // own tenth.
    for (int tenth = 0; tenth < 4; ++tenth)
        EXPECT_GT(rmsOf(looped, size_t(tenth) * 4410 + 100, 4200), 5000.0) << "tenth " << tenth;
    EXPECT_TRUE(sound.isPlaying());

    ASSERT_EQ(sound.stop(), 1);
    EXPECT_EQ(rmsOf(renderLoopback(8192), kSettle, 4096), 0.0);
    int64_t position = -1;
    // Starting from -1 shows that the call really stored the 0.
    ASSERT_EQ(sound.getPosition(position), 1);
    EXPECT_EQ(position, 0) << "stop rewinds";
}

TEST_F(SoundEffectTest, DisabledSoundRefusesToPlayButLetsThePlayingOneGoOn)
{
    SoundEffect sound;
    ASSERT_EQ(sound.load(toneFile("tone.wav", 0.5), 1), 1);
    ASSERT_EQ(sound.play(1), 1);
    // The samples are dropped; this only moves the loop along before the sound is disabled.
    renderLoopback(441);
    sound.setEnabled(0);
    // The refused call must not disturb the loop that is already running, which the next line
    // hears.
    EXPECT_EQ(sound.play(0), 0);
    EXPECT_GT(rmsOf(renderLoopback(4410), 0, 4410), 5000.0);

    SoundRegistry::setEnabledAll(1);
    EXPECT_EQ(sound.enabled(), 1);
}

// d = 0.0008 / 10 x (105 - 71.43) x 10000 = 26.86 a frame: 373 frames from 0 to -10000.
TEST_F(SoundEffectTest, FadeOutReachesSilenceInItsFrameCountAndStops)
{
    SoundEffect sound;
    ASSERT_EQ(sound.load(toneFile("tone.wav", 1.0), 1), 1);
    ASSERT_EQ(sound.play(1), 1);
    const double full = rmsOf(renderLoopback(441), 0, 441);
    sound.fadeOut(0.0008, SoundEffect::kEndStop);
    ASSERT_TRUE(sound.isFading());

    int frames = 0;
    double previous = full;
    // The cap keeps a fade that never ends from hanging the test; the exact count is checked
    // afterwards.
    while (sound.isFading() && frames < 1000) {
        SoundRegistry::updateAll();
        ++frames;
        // Rendering only at each fiftieth step is enough, since the fade does not depend on mixed
        // frames.
        if (frames % 50 == 0) {
            const double now = rmsOf(renderLoopback(441), 0, 441);
            EXPECT_LT(now, previous) << "frame " << frames;
            previous = now;
        }
    }
    // 372 steps reach only about -9991; the 373rd would go past -10000 and is held there, as the
    // exact level check below confirms.
    EXPECT_EQ(frames, 373);
    EXPECT_EQ(sound.level(), -10000.0);
    EXPECT_FALSE(sound.isPlaying());
    EXPECT_TRUE(sound.isLoaded()) << "end mode 2 only stops";
    EXPECT_EQ(rmsOf(renderLoopback(4410), 0, 4410), 0.0);
}

TEST_F(SoundEffectTest, FadeSpeedZeroFadesAtOneHundredth)
{
    GlobalParam::setFrameFactor(100.0); // d = 0.01 / 10 x 5 x 10000 = 50
    SoundEffect sound;
    ASSERT_EQ(sound.load(toneFile("tone.wav", 0.2), 1), 1);
    // Speed 0 is replaced by 0.01. The sound is not playing, so this also shows that a fade
    // advances without playback; 10000 / 50 makes 200 steps.
    sound.fadeOut(0.0, SoundEffect::kEndNothing);
    int frames = 0;
    while (sound.isFading() && frames < 1000) {
        sound.update();
        ++frames;
    }
    EXPECT_EQ(frames, 200);
}

TEST_F(SoundEffectTest, FadeThatUnloadsLeavesTheOwnersSoundValidAndTheWalkGoesOn)
{
    SoundEffect earlier, fading, later;
    ASSERT_EQ(earlier.load(toneFile("a.wav", 0.2), 1), 1);
    ASSERT_EQ(fading.load(toneFile("b.wav", 0.2), 2), 1);
    ASSERT_EQ(later.load(toneFile("c.wav", 0.2), 3), 1);
    ASSERT_EQ(earlier.setVolume(-5000), 1);
    // One step of 26.86 from -9990 passes -10000, so this sound unloads itself in the very first
    // walk, between two neighbours that must still be updated.
    ASSERT_EQ(fading.setVolume(-9990), 1);
    ASSERT_EQ(later.setVolume(-8000), 1);
    earlier.fadeIn(0.0008, SoundEffect::kEndNothing);
    later.fadeIn(0.0008, SoundEffect::kEndNothing);
    fading.fadeOut(0.0008, SoundEffect::kEndUnload);
    ASSERT_EQ(fading.play(1), 1);

    SoundRegistry::updateAll(); // the fading sound reaches silence in this frame
    EXPECT_FALSE(fading.isLoaded());
    EXPECT_EQ(SoundRegistry::count(), 2);
    // first() and next() share one position inside the registry, so these calls must follow each
    // other directly.
    EXPECT_EQ(SoundRegistry::first(), &earlier);
    EXPECT_EQ(SoundRegistry::next(), &later);
    EXPECT_EQ(SoundRegistry::next(), nullptr);
    EXPECT_GT(earlier.level(), -5000.0) << "the sound before it was still updated in that walk";
    EXPECT_GT(later.level(), -8000.0);
    // The owner still holds a valid object: it answers 0 until loaded again.
    EXPECT_EQ(fading.play(0), 0);
    EXPECT_EQ(fading.setVolume(-100), 0);
    // The path outlives the unloading, so the sound can be loaded again from its own record, and
    // it is counted once more.
    EXPECT_EQ(fading.load(fading.path(), 2), 1);
    EXPECT_EQ(SoundRegistry::count(), 3);
}

TEST_F(SoundEffectTest, FadeInFromMinus5000EndsAtFullWithItsAction)
{
    GlobalParam::setFrameFactor(100.0);
    SoundEffect sound;
    ASSERT_EQ(sound.load(toneFile("tone.wav", 0.5), 1), 1);
    ASSERT_EQ(sound.setVolume(-5000), 1);
    ASSERT_EQ(sound.play(1), 1);
    // Steps of 50 again: 5000 / 50 = 100 frames up to level 0, where the end action runs just as
    // it does after a fade out.
    sound.fadeIn(0.01, SoundEffect::kEndStop);
    int frames = 0;
    while (sound.isFading() && frames < 1000) {
        SoundRegistry::updateAll();
        ++frames;
    }
    EXPECT_EQ(frames, 100); // 5000 / 50
    int32_t level = -1;
    ASSERT_EQ(sound.getVolume(level), 1);
    EXPECT_EQ(level, 0);
    EXPECT_FALSE(sound.isFading());
    EXPECT_FALSE(sound.isPlaying()) << "end mode 2 stopped it";
}

TEST_F(SoundEffectTest, RegistryHoldsAtMost999AndFreeAllUnloadsThemAll)
{
    const std::string path = toneFile("tiny.wav", 0.01);
    // Held by pointer because the registry refers to the objects by address, which must not change
    // as the vector grows.
    std::vector<std::unique_ptr<SoundEffect>> sounds;
    for (int i = 0; i < 999; ++i) {
        sounds.push_back(std::make_unique<SoundEffect>());
        ASSERT_EQ(sounds.back()->load(path, i), 1) << i;
    }
    EXPECT_EQ(SoundRegistry::count(), 999);
    SoundEffect extra;
    // The limit is reached, so this load fails and must leave the sound unloaded.
    EXPECT_EQ(extra.load(path, 1000), 0);
    EXPECT_FALSE(extra.isLoaded());
    // Leaves one sound playing, so freeAll() also has to deal with a sound in use.
    ASSERT_EQ(sounds[500]->play(0), 1);

    // Deleting a sound takes it out; the order of the rest stays.
    sounds.erase(sounds.begin() + 1);
    EXPECT_EQ(SoundRegistry::count(), 998);
    EXPECT_EQ(SoundRegistry::first(), sounds[0].get());
    EXPECT_EQ(SoundRegistry::next(), sounds[1].get());

    SoundRegistry::freeAll();
    EXPECT_EQ(SoundRegistry::count(), 0);
    for (auto& s : sounds)
        EXPECT_FALSE(s->isLoaded());
    EXPECT_FALSE(platform::audio::deviceIsOpen());
    // By now the sounds are out of the registry, so their destructors run on objects that are
    // already unloaded.
    sounds.clear(); // the owners delete their sounds afterwards, as the scenes do at exit
}

TEST_F(SoundEffectTest, RecreateReloadsInPlaceKeepingTheOffset)
{
    // The constructor takes the offset as a positive number and keeps it negated.
    SoundEffect sound(800);
    EXPECT_EQ(sound.levelOffset(), -800);
    EXPECT_EQ(sound.recreate(), 0) << "nothing loaded yet";
    ASSERT_EQ(sound.load(toneFile("tone.wav", 0.2), 42), 1);
    ASSERT_EQ(sound.recreate(), 1);
    EXPECT_EQ(sound.id(), 42);
    EXPECT_EQ(sound.levelOffset(), -800);
    // Still one entry: reloading must not register the same sound twice.
    EXPECT_EQ(SoundRegistry::count(), 1);
}

TEST_F(SoundEffectTest, RefusedFileWritesItsLineAndLeavesTheSoundUnloaded)
{
    ASSERT_EQ(::chdir(Sandbox::current()->root().c_str()), 0);
    ASSERT_GT(consoleOpen(), 2);
    const std::string bad = Sandbox::current()->path("alaw.wav");
    // The chunks are well formed with a valid size, so only the format itself, tag 6 with 8 bits,
    // can cause the refusal.
    writeFile(bad, RiffBuilder().format(6, 1, 8000, 8, 2).chunk("data", std::string(50, 'x')).finish());
    SoundEffect sound;
    ASSERT_EQ(sound.load(toneFile("tone.wav", 0.1), 1), 1);
    // A failed reload does not fall back to the earlier sound: that one is gone, and so is its
    // place in the registry.
    EXPECT_EQ(sound.load(bad, 1), 0) << "a reload that fails";
    EXPECT_FALSE(sound.isLoaded());
    EXPECT_EQ(SoundRegistry::count(), 0);
    EXPECT_EQ(sound.play(0), 0);
    consoleClose();
    const std::string log = readFile(Sandbox::current()->path("console.txt"));
    EXPECT_NE(log.find("Error: Not a valid Wave Format " + bad), std::string::npos) << log;
    // One failure leaves two lines, the reason and then the file that could not be loaded.
    EXPECT_NE(log.find("Error: Failed to load Sound " + bad), std::string::npos) << log;
}

// The default device of the test executables is the wave-file writer; one it does not have stands
// for a machine without sound.
TEST(SoundWithoutOutput, RunsSilentlyAndSaysSoOnce)
{
    ASSERT_EQ(::chdir(Sandbox::current()->root().c_str()), 0);
    ASSERT_GT(consoleOpen(), 2);
    // Has to come before init(), which is where the output is looked for.
    platform::audio::useNamedDevice("no such output");
    SoundRegistry::init();
    EXPECT_FALSE(SoundRegistry::hasOutput());
    const std::string path = Sandbox::current()->path("tone.wav");
    writeFile(path, waveFile(sineTone(8000, 1, 500.0, 0.1, 0.5), 8000, 1));
    SoundEffect a, b;
    // Two loads, a play and an update each meet the missing output, giving the message several
    // chances to repeat.
    EXPECT_EQ(a.load(path, 1), 0);
    EXPECT_EQ(b.load(path, 2), 0);
    EXPECT_EQ(a.play(0), 0);
    SoundRegistry::updateAll();
    SoundRegistry::freeAll();
    platform::audio::useNamedDevice("");
    consoleClose();
    const std::string log = readFile(Sandbox::current()->path("console.txt"));
    const std::string line = "Sound: no sound output could be opened; Kelvra runs without sound";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    // Looks for a second copy behind the first; the ASSERT above makes sure there is a first one
    // to start from.
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << "said once: " << log;
}
