/*
 * Builds the inputs of the audio tests and measures what comes out. On the input side a tone
 * becomes interleaved samples, which turn into WAV bytes put together from little-endian fields,
 * or into an Ogg Vorbis file encoded in memory and written in one go. On the output side samples
 * come from the loopback mixer or from the wave device's capture file and are reduced to a level
 * or a frequency. The one shared state is a global that sets up the OpenAL Soft configuration
 * during static initialization and holds the capture path that the reader opens later.
 */
#include "tests/media/audio/AudioTestSupport.h"

#include "platform/audio/AudioDevice.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace kelvra::test {

namespace {

// Appends the low byte first and drops bits above 16: 0x1234 becomes 0x34, 0x12.
void put16(std::string& s, uint32_t v)
{
    s.push_back(char(v & 0xff));
    s.push_back(char((v >> 8) & 0xff));
}

void put32(std::string& s, uint32_t v)
{
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

// The caller must make sure that at + 3 lies inside the string. Each char goes through uint8_t
// first, because a signed char of 0x80 or more would otherwise spread its sign over the higher
// bytes.
uint32_t get32(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
        uint32_t(uint8_t(s[at + 3])) << 24;
}

// OpenAL Soft reads its configuration once, at the first call into it, so the file is written
// before main: the default device becomes the wave-file writer, with its output in a folder of
// this process (removed at exit).
struct WaveDeviceConfig {
    std::string folder;
    std::string capture;

    WaveDeviceConfig()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvra-audio-XXXXXX";
        // mkdtemp replaces the X's in place, so it needs a writable, terminated copy of the
        // pattern.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        // On failure both paths stay empty and the environment is left alone; the destructor then
        // has nothing to remove.
        if (!::mkdtemp(buf.data()))
            return;
        folder = buf.data();
        capture = folder + "/capture.wav";
        const std::string conf = folder + "/kelvra-test-openal.conf";
        std::ofstream out(conf);
        // Stereo and int16 are the only layout readWaveCapture() accepts, so these settings and
        // that check must change together.
        out << "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=44100\ndither=false\n"
            << "[wave]\nfile=" << capture << "\n";
        // Closed here so the text is complete before the variable points OpenAL Soft at it.
        out.close();
        ::setenv("ALSOFT_CONF", conf.c_str(), 1);
        ::unsetenv("ALSOFT_DRIVERS");
    }
    // rmdir only removes an empty folder, so both files have to go first.
    ~WaveDeviceConfig()
    {
        if (folder.empty())
            return;
        ::unlink(capture.c_str());
        ::unlink((folder + "/kelvra-test-openal.conf").c_str());
        ::rmdir(folder.c_str());
    }
};

// Its order against static objects of other source files is not fixed, so none of those may open
// audio in a constructor.
WaveDeviceConfig g_waveConfig;

} // namespace

std::vector<int16_t> sineTone(int rate, int channels, double frequency, double seconds, double amplitude)
{
    // Rounded, since a product such as rate times 0.1 can land just below a whole number and would
    // lose a frame.
    const size_t frames = size_t(std::lround(rate * seconds));
    std::vector<int16_t> out(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        // Amplitude 1.0 peaks at 32767, and 0.5 at about 16384. Values above 1.0 would not fit
        // int16_t.
        const double v = amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * double(i) / rate);
        for (int c = 0; c < channels; ++c)
            out[i * size_t(channels) + size_t(c)] = int16_t(std::lround(v));
    }
    return out;
}

std::string pcmBytes(const std::vector<int16_t>& samples)
{
    std::string s;
    s.reserve(samples.size() * 2);
    for (int16_t v : samples)
        put16(s, uint16_t(v));
    return s;
}

// The id must have four characters, hence the space in "fmt "; a shorter one would shift the
// fields after it.
RiffBuilder& RiffBuilder::chunk(const std::string& id, const std::string& body)
{
    m_body += id.substr(0, 4);
    // The size field leaves out the pad byte: a body of 5 bytes is stored as size 5 followed by 6
    // bytes, which keeps the next chunk on an even offset.
    put32(m_body, uint32_t(body.size()));
    m_body += body;
    if (body.size() & 1)
        m_body.push_back('\0');
    return *this;
}

RiffBuilder& RiffBuilder::format(int tag, int channels, int rate, int bits, int extraBytes)
{
    std::string f;
    put16(f, uint32_t(tag));
    put16(f, uint32_t(channels));
    put32(f, uint32_t(rate));
    // For 44100 Hz, 2 channels and 16 bits this gives 176400 bytes a second, and the block below
    // is 4 bytes.
    put32(f, uint32_t(rate * channels * bits / 8));
    put16(f, uint32_t(channels * bits / 8));
    put16(f, uint32_t(bits));
    f.append(size_t(extraBytes), '\0');
    return chunk("fmt ", f);
}

std::string RiffBuilder::finish(int64_t riffSize) const
{
    std::string s = "RIFF";
    // The RIFF size counts "WAVE" and the chunks but not the first 8 bytes. With 200 data bytes
    // the body is 24 + 208 = 232, so 236 is written and the file has 244 bytes.
    put32(s, riffSize < 0 ? uint32_t(m_body.size() + 4) : uint32_t(riffSize));
    s += "WAVE";
    return s + m_body;
}

std::string waveFile(const std::vector<int16_t>& samples, int rate, int channels)
{
    return RiffBuilder().format(1, channels, rate, 16).chunk("data", pcmBytes(samples)).finish();
}

// A failed ASSERT leaves only this function, so the calling test runs on with the failure
// recorded.
void writeOggVorbis(const std::string& path, const std::vector<int16_t>& samples, int rate, int channels)
{
    std::string out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    ASSERT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.4f), 0);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 4711);
    ogg_page og;
    // The page points into memory owned by the stream, so it is copied before the next libogg
    // call.
    auto writePage = [&] {
        out.append(reinterpret_cast<const char*>(og.header), size_t(og.header_len));
        out.append(reinterpret_cast<const char*>(og.body), size_t(og.body_len));
    };
    {
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comments);
        ogg_stream_packetin(&os, &codebooks);
        // Flushing puts the three headers on pages of their own; Vorbis requires the audio to
        // begin on a fresh page.
        while (ogg_stream_flush(&os, &og))
            writePage();
    }
    const size_t frames = samples.size() / size_t(channels);
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        // 22050 frames go in as 21 blocks of 1024 and one of 546; the next pass finds n == 0 and
        // tells the encoder that the input has ended.
        const size_t n = std::min<size_t>(1024, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = samples[(done + i) * size_t(channels) + size_t(c)] / 32768.0f;
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        }
        // The encoder holds samples back until a block is full, so one write may give no block or
        // several.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    writePage();
                    if (ogg_page_eos(&og))
                        eos = true;
                }
            }
        }
        // Ends the loop even if the last page has not come out yet; the flush below writes what is
        // left.
        if (n == 0)
            eos = true;
    }
    while (ogg_stream_flush(&os, &og))
        writePage();
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    // The info goes last because the encoder state was set up from it.
    vorbis_info_clear(&vi);
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), std::streamsize(out.size()));
    ASSERT_TRUE(file.good()) << path;
}

std::vector<int16_t> renderLoopback(int frames)
{
    std::vector<int16_t> out(size_t(frames) * 2, 0);
    // EXPECT, since ASSERT cannot be used in a function that returns a value. The buffer starts as
    // zeros.
    EXPECT_TRUE(platform::audio::renderLoopback(out.data(), frames)) << "no loopback device open";
    return out;
}

// Frames past the end are skipped and not counted, so a window wholly outside the data gives 0.0,
// just like silence.
double rmsOf(const std::vector<int16_t>& stereo, size_t first, size_t count, int channel)
{
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = first; i < first + count && 2 * i + 1 < stereo.size(); ++i, ++n) {
        const double v = stereo[2 * i + size_t(channel)];
        sum += v * v;
    }
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

double frequencyOf(const std::vector<int16_t>& stereo, size_t first, size_t count, int rate, int channel)
{
    // Rising crossings, located between samples, from the first to the last.
    double firstCross = -1.0, lastCross = -1.0;
    // A crossing position is at least 0, so -1 can mean that none was found yet.
    int crossings = 0;
    for (size_t i = first + 1; i < first + count && 2 * i + 1 < stereo.size(); ++i) {
        const double a = stereo[2 * (i - 1) + size_t(channel)];
        const double b = stereo[2 * i + size_t(channel)];
        if (a < 0.0 && b >= 0.0) {
            // Straight line between the two samples: a = -100 at frame 10 and b = 300 at frame 11
            // give 10.25. The test above makes b - a positive.
            const double at = double(i - 1) + (-a) / (b - a);
            if (firstCross < 0.0)
                firstCross = at;
            lastCross = at;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    // N crossings enclose N - 1 periods: three of them at 0, 100 and 200 give 2 x 44100 / 200 =
    // 441 Hz.
    return (crossings - 1) * double(rate) / (lastCross - firstCross);
}

std::string waveCapturePath()
{
    return g_waveConfig.capture;
}

std::vector<int16_t> readWaveCapture(int& rate)
{
    rate = 0;
    std::ifstream in(waveCapturePath(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string s = ss.str();
    // The writer puts "fmt " (possibly the extensible form) and "data" after the RIFF header; the
    // data size may be left open when the writer stopped early, so the data runs to the end.
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0)
        return {};
    size_t pos = 12;
    int channels = 0, bits = 0;
    while (pos + 8 <= s.size()) {
        const std::string id = s.substr(pos, 4);
        const uint32_t size = get32(s, pos + 4);
        // The fields lie at fixed offsets from the chunk start: channels at 10, rate at 12, bits
        // at 22. A longer, extensible chunk keeps them there.
        if (id == "fmt " && pos + 8 + 16 <= s.size()) {
            channels = uint8_t(s[pos + 10]) | uint8_t(s[pos + 11]) << 8;
            rate = int(get32(s, pos + 12));
            bits = uint8_t(s[pos + 22]) | uint8_t(s[pos + 23]) << 8;
        } else if (id == "data") {
            // Also refuses a file whose data comes before its format, as both values are still 0
            // then.
            if (channels != 2 || bits != 16)
                return {};
            // A size field larger than the rest of the file is cut to the bytes present.
            const size_t bytes = std::min<size_t>(s.size() - pos - 8, size);
            std::vector<int16_t> out(bytes / 2);
            std::memcpy(out.data(), s.data() + pos + 8, out.size() * 2);
            return out;
        }
        pos += 8 + size + (size & 1);
    }
    return {};
}

} // namespace kelvra::test
