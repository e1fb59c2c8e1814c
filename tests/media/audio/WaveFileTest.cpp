/*
 * Feeds wave files built in memory to parseWave and checks both the error it returns and the
 * sample bytes it leaves in the WaveSound. pcm16 makes the samples, RiffBuilder puts the chunks
 * around them in the order of its calls, and parse hands the finished string to the reader, so a
 * case can misplace, omit or spoil one chunk. Prefixes and damaged copies then probe the reader's
 * bounds. The last tests go through readWaveFile, with paths that cannot be read as files and with
 * the sounds from the program's data folder.
 */
#include "media/WaveFile.h"
#include "tests/media/audio/AudioTestSupport.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include "platform/Folders.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The length goes along with the pointer, so zero bytes inside the string count as file content.
WaveError parse(const std::string& bytes, WaveSound& out)
{
    return parseWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
}

// A frame is one 16-bit sample per channel: 100 frames give 200 bytes in mono and 400 in stereo.
std::string pcm16(size_t frames, int channels = 1)
{
    return pcmBytes(sineTone(8000, channels, 500.0, double(frames) / 8000.0, 0.5));
}

struct WaveCase {
    const char* name;
    std::string bytes;
    WaveError expected;
};

} // namespace

TEST(WaveFile, FilesOfEveryShapeAreReadOrRefusedWithTheirReason)
{
    const std::string data = pcm16(100);
    const std::string stereo = pcm16(100, 2);
    std::string alaw(100, '\x55');
    // "data before the format" must be accepted, so the reader cannot answer NoFormat as soon as
    // it meets the data chunk. The AVI case has no data chunk either, yet expects NotWave: the
    // header is judged before the chunks. The truncated case keeps 44 bytes of headers and 100 of
    // the 200 sample bytes.
    const WaveCase cases[] = {
        { "16-byte format", RiffBuilder().format(1, 1, 8000, 16).chunk("data", data).finish(), WaveError::None },
        { "18-byte format", RiffBuilder().format(1, 2, 8000, 16, 2).chunk("data", stereo).finish(), WaveError::None },
        { "8-bit", RiffBuilder().format(1, 1, 8000, 8).chunk("data", std::string(99, '\x80')).finish(), WaveError::None },
        { "LIST and JUNK before the format",
          RiffBuilder().chunk("LIST", "INFOISFTabc").chunk("JUNK", std::string(7, '\0'))
              .format(1, 1, 8000, 16).chunk("data", data).finish(), WaveError::None },
        { "data before the format", RiffBuilder().chunk("data", data).format(1, 1, 8000, 16).finish(), WaveError::None },
        { "RIFF size past the end of the file",
          RiffBuilder().format(1, 1, 8000, 16).chunk("data", data).finish(0x7fffffff), WaveError::None },
        { "A-law with a fact chunk",
          RiffBuilder().format(6, 1, 8000, 8, 2).chunk("fact", std::string("\x64\0\0\0", 4)).chunk("data", alaw).finish(),
          WaveError::NotPcm },
        { "24-bit", RiffBuilder().format(1, 1, 8000, 24).chunk("data", std::string(300, '\0')).finish(), WaveError::NotPcm },
        { "three channels", RiffBuilder().format(1, 3, 8000, 16).chunk("data", std::string(600, '\0')).finish(), WaveError::NotPcm },
        { "rate 0", RiffBuilder().format(1, 1, 0, 16).chunk("data", data).finish(), WaveError::NotPcm },
        { "not RIFF", "RIFX" + RiffBuilder().format(1, 1, 8000, 16).chunk("data", data).finish().substr(4), WaveError::NotWave },
        { "AVI, not WAVE", [] { std::string s = RiffBuilder().format(1, 1, 8000, 16).finish(); s.replace(8, 4, "AVI "); return s; }(),
          WaveError::NotWave },
        { "empty file", "", WaveError::NotWave },
        { "missing format", RiffBuilder().chunk("data", data).finish(), WaveError::NoFormat },
        { "format of 14 bytes", RiffBuilder().chunk("fmt ", std::string(14, '\x01')).chunk("data", data).finish(), WaveError::ShortFormat },
        { "missing data", RiffBuilder().format(1, 1, 8000, 16).finish(), WaveError::NoData },
        { "empty data", RiffBuilder().format(1, 1, 8000, 16).chunk("data", "").finish(), WaveError::NoData },
        { "truncated data", RiffBuilder().format(1, 1, 8000, 16).chunk("data", data).finish().substr(0, 44 + 100), WaveError::ShortData },
        { "huge data size", [&] { std::string s = RiffBuilder().format(1, 1, 8000, 16).chunk("data", data).finish();
                                  // Offset 40 is the size field of the data chunk: 12 bytes of
                                  // RIFF header, 24 of format chunk, 4 of chunk id. The size
                                  // becomes 0xfffffff0; added to the data's offset 44 in 32 bits
                                  // it would wrap round to 28 and seem to fit.
                                  s.replace(40, 4, "\xf0\xff\xff\xff"); return s; }(), WaveError::ShortData },
        { "chunk running past the end before the format",
          [&] { std::string s = RiffBuilder().chunk("LIST", "abcd").format(1, 1, 8000, 16).chunk("data", data).finish();
                s.replace(16, 4, "\x00\x00\x01\x00"); return s; }(), WaveError::BadChunk },
    };
    for (const WaveCase& c : cases) {
        // A new sound for each case, so samples left by an accepted file cannot make a refused one
        // look filled.
        WaveSound sound;
        EXPECT_EQ(parse(c.bytes, sound), c.expected) << c.name;
        if (c.expected == WaveError::None)
            EXPECT_FALSE(sound.data.empty()) << c.name;
        else
            EXPECT_TRUE(sound.data.empty()) << c.name;
    }
}

TEST(WaveFile, OddChunksArePaddedAndDataIsCutToWholeFrames)
{
    const std::string stereo = pcm16(10, 2) + "xyz"; // 40 bytes of frames and 3 stray bytes
    WaveSound sound;
    // The three bytes of "odd " are followed by a pad byte that its size does not count. A reader
    // that did not step over it would look for the format chunk one byte too early. The rate of
    // 22050 is only a header value here; the samples were made at 8000.
    ASSERT_EQ(parse(RiffBuilder().chunk("odd ", "abc").format(1, 2, 22050, 16).chunk("data", stereo).finish(), sound),
              WaveError::None);
    EXPECT_EQ(sound.format.channels, 2);
    EXPECT_EQ(sound.format.sampleRate, 22050);
    EXPECT_EQ(sound.format.bitsPerSample, 16);
    EXPECT_EQ(sound.data.size(), 40u);
    EXPECT_EQ(std::string(sound.data.begin(), sound.data.end()), stereo.substr(0, 40));
}

// Under AddressSanitizer: no prefix or damaged copy of a good file is read outside its bytes.
TEST(WaveFile, EveryPrefixAndDamagedCopyIsSafe)
{
    const std::string good =
        RiffBuilder().chunk("LIST", "INFOx").format(1, 2, 8000, 16, 2).chunk("data", pcm16(20, 2)).finish();
    for (size_t n = 0; n < good.size(); ++n) {
        // A pointer into the full string would hide a read past the prefix, because the rest of
        // the file follows there. In a vector of its own, byte n lies outside the allocation and
        // AddressSanitizer reports it. With n = 0 the pointer may be null.
        std::vector<uint8_t> copy(good.begin(), good.begin() + long(n)); // exactly n bytes on the heap
        WaveSound sound;
        WaveError e = parseWave(copy.data(), copy.size(), sound);
        // No particular error is asked of a prefix; one that is accepted must not claim more
        // sample bytes than it was given.
        if (e == WaveError::None) {
            EXPECT_LE(sound.data.size(), n);
        }
    }
    // The fixed seed gives the same 3000 damaged copies on every run, so a failure can be
    // repeated.
    uint32_t x = 12345;
    for (int round = 0; round < 3000; ++round) {
        // Copied from the good file each round, so damage does not pile up: at most four bytes
        // differ.
        std::vector<uint8_t> copy(good.begin(), good.end());
        for (int k = 0; k < 4; ++k) {
            // The product wraps modulo 2^32, as unsigned arithmetic does. The low bits of such a
            // generator repeat quickly, so the position comes from bit 8 upwards and the new value
            // from the top eight bits. The first step gives 2644521496, whose top byte is 157.
            x = x * 214013 + 2531011;
            copy[(x >> 8) % copy.size()] = uint8_t(x >> 24);
        }
        WaveSound sound;
        if (parseWave(copy.data(), copy.size(), sound) == WaveError::None) {
            EXPECT_LE(sound.data.size(), copy.size());
        }
    }
}

TEST(WaveFile, MissingFileIsAnOpenError)
{
    WaveSound sound;
    EXPECT_EQ(readWaveFile(Sandbox::current()->path("none.wav"), sound), WaveError::Open);
    // Opening a folder for reading can succeed on Linux and fail only at the first read, so that
    // failure too has to come back as Open.
    EXPECT_EQ(readWaveFile(Sandbox::current()->root(), sound), WaveError::Open) << "a folder";
    EXPECT_STREQ(waveErrorLine(WaveError::NotPcm), "Error: Not a valid Wave Format %s");
}

TEST(WaveFile, ShippedSoundsAreReadable)
{
    // The name is appended without a separator, so programDataFolder() has to end in a slash.
    const std::string ui = platform::programDataFolder() + "Graphics/UI_Share/";
    for (const char* name : { "add.wav", "del.wav", "edit.wav", "zoomin.wav", "zoomout.wav", "scrollup.wav",
                              "scrolldn.wav", "emptyclick.wav", "sliderrelease.wav", "click.wav", "intro.wav" }) {
        WaveSound sound;
        EXPECT_EQ(readWaveFile(ui + name, sound), WaveError::None) << name;
        EXPECT_GT(sound.data.size(), 100u) << name;
    }
}
