/*
 * Drives AviWriter through whole recordings, then reads each finished file back and compares its
 * headers, chunks and index with generated pictures. The fixture points the writer's error
 * reporter at a global message list, which SetUp clears so that a test counts its own messages.
 * Most flows are open, writeFrame with rising indices, close, then readAvi; the close must come
 * first, because nothing stands under the target name until then. The failure tests look instead
 * at return values, messages, leftover files and open descriptors.
 */
#include "media/AviWriter.h"

#include "media/ImageDecoder.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace kelvra;

namespace {

// ---- A small RIFF reader of our own, independent of the writer. ----

uint32_t le32(const std::string& s, size_t at)
{
    // Each char goes through uint8_t first: where char is signed, a byte such as 0xF0 would
    // otherwise widen to 0xFFFFFFF0 and spoil the higher bytes. The bytes 10 27 00 00 (hex) give
    // 0x2710, or 10000.
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16
        | uint32_t(uint8_t(s[at + 3])) << 24;
}
uint32_t le16(const std::string& s, size_t at) { return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8; }
// substr throws when at lies past the end and gives fewer than four characters near it, so a cut
// id compares unequal to a full one.
std::string id(const std::string& s, size_t at) { return s.substr(at, 4); }

struct AviChunk {
    std::string id;
    std::string data;
};

// One 16-byte idx1 record in file order. The offset counts from the 'movi' type word, not from the
// start of the file.
struct AviIndexEntry {
    std::string id;
    uint32_t flags, offset, size;
};

// The header fields are plain members, not lists, so a second avih, strh or strf would overwrite
// the first. That suits files with one video stream.
struct AviRead {
    std::string error; // empty when the file read cleanly
    uint32_t usPerFrame { 0 }, avihFlags { 0 }, totalFrames { 0 }, streams { 0 }, avihBuffer { 0 };
    uint32_t width { 0 }, height { 0 };
    std::string fccType, handler;
    uint32_t scale { 0 }, rate { 0 }, length { 0 }, strhBuffer { 0 };
    std::string strf;
    std::vector<AviChunk> chunks;
    std::vector<AviIndexEntry> index;
};

// Stops at the first fault and returns what it has read so far, so callers check error before
// trusting the other fields.
AviRead readAvi(const std::string& path)
{
    AviRead r;
    const std::string s = kelvra::test::readFile(path);
    if (s.size() < 12 || id(s, 0) != "RIFF" || id(s, 8) != "AVI ") {
        r.error = "no RIFF AVI header";
        return r;
    }
    // The RIFF size leaves out its own 8-byte id and size, so a whole file of 1000 bytes must say
    // 992. A size never filled in, or stray bytes after the end, fails here.
    if (le32(s, 4) != s.size() - 8) {
        r.error = "RIFF size " + std::to_string(le32(s, 4)) + " for a file of " + std::to_string(s.size());
        return r;
    }
    // Kept outside the walk because the index offsets can be resolved only from this position,
    // after idx1 has been read.
    size_t moviType = 0;
    bool sawMovi = false;
    // Walks the chunks of [begin, end), descending into the lists.
    std::function<bool(size_t, size_t)> walk = [&](size_t begin, size_t end) {
        size_t at = begin;
        while (at < end) {
            if (end - at < 8) {
                r.error = "chunk header cut";
                return false;
            }
            const std::string name = id(s, at);
            const uint32_t size = le32(s, at + 4);
            // Compares with the room left after the 8-byte header. The check above makes sure that
            // this subtraction cannot wrap below zero.
            if (size > end - at - 8) {
                r.error = "chunk " + name + " runs past its parent";
                return false;
            }
            const size_t data = at + 8;
            if (name == "LIST") {
                // The first four data bytes of a list are its type, so its children start at data
                // + 4.
                const std::string type = id(s, data);
                if (type == "movi") {
                    moviType = data;
                    sawMovi = true;
                    // The frames are gathered in a flat loop and not walked, in file order, so
                    // chunk i can be compared with frame i. A dropped frame shows up as a chunk
                    // with empty data.
                    for (size_t c = data + 4; c < data + size;) {
                        const uint32_t cs = le32(s, c + 4);
                        r.chunks.push_back({ id(s, c), s.substr(c + 8, cs) });
                        // The stored size does not count the pad byte that keeps chunks on even
                        // offsets: a 9-byte chunk moves c on by 8 + 9 + 1 = 18.
                        c += 8 + cs + (cs % 2);
                    }
                } else if (!walk(data + 4, data + size)) {
                    return false;
                }
            } else if (name == "avih") {
                r.usPerFrame = le32(s, data);
                r.avihFlags = le32(s, data + 12);
                r.totalFrames = le32(s, data + 16);
                r.streams = le32(s, data + 24);
                r.avihBuffer = le32(s, data + 28);
                r.width = le32(s, data + 32);
                r.height = le32(s, data + 36);
            } else if (name == "strh") {
                // Rate divided by scale gives frames per second, 24 / 1 in these files, and length
                // counts the frames of the stream.
                r.fccType = id(s, data);
                r.handler = id(s, data + 4);
                r.scale = le32(s, data + 20);
                r.rate = le32(s, data + 24);
                r.length = le32(s, data + 32);
                r.strhBuffer = le32(s, data + 36);
            } else if (name == "strf") {
                r.strf = s.substr(data, size);
            } else if (name == "idx1") {
                // Takes only whole 16-byte records; a shorter rest at the end is left unread.
                for (size_t e = data; e + 16 <= data + size; e += 16)
                    r.index.push_back({ id(s, e), le32(s, e + 4), le32(s, e + 8), le32(s, e + 12) });
            }
            // An odd last chunk can put at one past end, which is why the loop tests at < end and
            // not inequality.
            at = data + size + (size % 2);
        }
        return true;
    };
    // Starts after the 12 bytes of RIFF id, size and form type. When the walk answers false it has
    // already set the error.
    if (!walk(12, s.size()))
        return r;
    if (!sawMovi) {
        r.error = "no movi list";
        return r;
    }
    // Every index entry names its chunk by an offset from the 'movi' type word.
    for (const AviIndexEntry& e : r.index) {
        // The type word is itself four bytes long, so a chunk directly after it has offset 4. The
        // bounds test comes first in the condition, to keep the id and size reads inside the file.
        const size_t at = moviType + e.offset;
        if (at + 8 > s.size() || id(s, at) != e.id || le32(s, at + 4) != e.size) {
            r.error = "index entry at offset " + std::to_string(e.offset) + " points at no chunk";
            return r;
        }
    }
    return r;
}

// ---- ffprobe, when it is installed ----

bool haveFfprobe() { return std::system("command -v ffprobe >/dev/null 2>&1") == 0; }

// The stream description ffprobe gives, as key=value lines; any other line (a complaint about
// the file) fails the test.
std::string ffprobe(const std::string& path)
{
    // With -count_frames ffprobe reads the stream and counts, so nb_read_frames does not rest on
    // the header's own total. Joining stderr to stdout brings its complaints into the lines
    // checked below.
    const std::string command = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                "stream=codec_name,width,height,r_frame_rate,nb_read_frames -of default=nw=1 '"
        + path + "' 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    size_t start = 0;
    // Takes one line per turn; a last line without a newline is checked too, and then ends the
    // loop.
    while (start < out.size()) {
        const size_t end = out.find('\n', start);
        const std::string line = out.substr(start, end == std::string::npos ? std::string::npos : end - start);
        EXPECT_NE(line.find('='), std::string::npos) << "ffprobe: " << line;
        start = end == std::string::npos ? out.size() : end + 1;
    }
    return out;
}

// ---- fixtures ----

std::vector<std::string> g_messages;
// Copies the text, so a message stays valid whatever the writer does with its buffer afterwards.
void recordMessage(const char* text) { g_messages.emplace_back(text); }

// The reporter is set on the class, not on one writer, so it would outlive the test; TearDown
// takes it off again.
class AviWriterTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_messages.clear();
        AviWriter::setErrorReporter(recordMessage);
        m_folder = kelvra::test::Sandbox::current()->path("video");
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { AviWriter::setErrorReporter(nullptr); }

    std::string path(const char* name) const { return m_folder + "/" + name; }
    // Counts every direct entry, folders and temporary files included, so leftovers under any name
    // are noticed.
    int filesInFolder() const
    {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_folder))
            ++count;
        return count;
    }

    std::string m_folder;
};

BitmapInfoHeader header(int w, int h, int bits)
{
    BitmapInfoHeader hdr;
    hdr.width = w;
    hdr.height = h;
    hdr.bitCount = uint16_t(bits);
    return hdr;
}

// Rounds a row up to whole 4-byte words. Ten pixels at 8 bits: (80 + 31) / 32 = 3 words, or 12
// bytes; 64 pixels at 24 bits fill 192 bytes exactly.
size_t strideOf(int w, int bits) { return (size_t(w) * size_t(bits) + 31) / 32 * 4; }

// Frame n of a bottom-up BGR(X) picture: blue follows x, green y, red the frame number.
std::string frame(int w, int h, int bits, int n)
{
    const size_t stride = strideOf(w, bits);
    // The zero fill gives row padding and the fourth byte of 32-bit pixels a fixed value, so whole
    // frames can be compared byte by byte. The loop writes three bytes per pixel and so needs 24
    // or 32 bits.
    std::string bytes(stride * size_t(h), '\0');
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            char* p = bytes.data() + size_t(y) * stride + size_t(x) * size_t(bits / 8);
            p[0] = char(x * 4);
            p[1] = char(y * 5);
            p[2] = char(n * 20);
        }
    }
    return bytes;
}

int writeFrame(AviWriter& writer, const std::string& bytes, int64_t index)
{
    return writer.writeFrame(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), index);
}

// The directory iterator holds a descriptor of its own, which is counted as well. Only the
// difference between two calls means anything.
int openDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST_F(AviWriterTest, WriteBeforeOpenAnswersZeroWithItsMessage)
{
    AviWriter writer;
    const std::string bits = frame(8, 8, 24, 0);
    EXPECT_EQ(writeFrame(writer, bits, 0), 0);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "Avi not opened");
    EXPECT_EQ(writer.lastError(), "Avi not opened");
}

TEST_F(AviWriterTest, TenPlainFramesRoundTripWithARepeatedIndexWrittenOnce)
{
    const int w = 64, h = 48;
    AviWriter writer;
    ASSERT_EQ(writer.open(path("plain.avi"), header(w, h, 24)), 1);
    EXPECT_FALSE(kelvra::test::fileExists(path("plain.avi"))); // nothing under the name until it is whole
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(writeFrame(writer, frame(w, h, 24, i), i), 1);
        // Frame 99 has red 99 * 20 = 1980, which wraps to 188, while frame 5 has 100. Had the
        // repeat replaced the first picture, the comparison of chunk 5 below would fail.
        if (i == 5) {
            ASSERT_EQ(writeFrame(writer, frame(w, h, 24, 99), 5), 1); // the same index again: skipped
        }
    }
    ASSERT_EQ(writer.close(), 1);
    EXPECT_TRUE(g_messages.empty());

    const AviRead avi = readAvi(path("plain.avi"));
    ASSERT_EQ(avi.error, "");
    EXPECT_EQ(avi.totalFrames, 10u);
    EXPECT_EQ(avi.streams, 1u);
    EXPECT_EQ(avi.avihFlags & 0x10, 0x10u);
    // 1000000 / 24 is 41666.67, cut to a whole number of microseconds.
    EXPECT_EQ(avi.usPerFrame, 41666u);
    EXPECT_EQ(avi.width, 64u);
    EXPECT_EQ(avi.height, 48u);
    EXPECT_EQ(avi.fccType, "vids");
    EXPECT_EQ(avi.scale, 1u);
    EXPECT_EQ(avi.rate, 24u);
    EXPECT_EQ(avi.length, 10u);
    EXPECT_EQ(avi.strhBuffer, 0xA0000u);
    // Forty bytes are the bitmap header alone, with no colour table behind it. The reads below
    // take width at 4, height at 8, bit count at 14 and compression at 16.
    ASSERT_EQ(avi.strf.size(), 40u);
    EXPECT_EQ(le32(avi.strf, 4), 64u);
    EXPECT_EQ(le32(avi.strf, 8), 48u);
    EXPECT_EQ(le16(avi.strf, 14), 24u);
    EXPECT_EQ(le32(avi.strf, 16), 0u);
    ASSERT_EQ(avi.chunks.size(), 10u);
    ASSERT_EQ(avi.index.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(avi.chunks[size_t(i)].id, "00db");
        EXPECT_TRUE(avi.chunks[size_t(i)].data == frame(w, h, 24, i)) << "frame " << i;
        EXPECT_EQ(avi.index[size_t(i)].flags, 0x10u);
        // 192 bytes a row times 48 rows is 9216.
        EXPECT_EQ(avi.index[size_t(i)].size, uint32_t(strideOf(w, 24) * h));
    }
    if (haveFfprobe()) {
        const std::string probe = ffprobe(path("plain.avi"));
        EXPECT_NE(probe.find("codec_name=rawvideo"), std::string::npos) << probe;
        EXPECT_NE(probe.find("width=64"), std::string::npos) << probe;
        EXPECT_NE(probe.find("r_frame_rate=24/1"), std::string::npos) << probe;
        EXPECT_NE(probe.find("nb_read_frames=10"), std::string::npos) << probe;
    }
}

TEST_F(AviWriterTest, MotionJpegFramesDecodeBackToTheirPictures)
{
    const int w = 64, h = 48;
    // Both passes write to the same name, so the second also has to replace a finished file.
    for (int bits : { 24, 32 }) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        AviWriter writer;
        writer.setCompressionOptions({ AviCodec::MotionJpeg, 95 });
        ASSERT_EQ(writer.open(path("mjpeg.avi"), header(w, h, bits)), 1);
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(writeFrame(writer, frame(w, h, bits, i), i), 1);
        ASSERT_EQ(writer.close(), 1);

        const AviRead avi = readAvi(path("mjpeg.avi"));
        ASSERT_EQ(avi.error, "");
        EXPECT_EQ(avi.totalFrames, 10u);
        EXPECT_EQ(avi.handler, "MJPG");
        EXPECT_EQ(id(avi.strf, 16), "MJPG");
        ASSERT_EQ(avi.chunks.size(), 10u);
        for (int i = 0; i < 10; ++i) {
            const std::string& jpeg = avi.chunks[size_t(i)].data;
            EXPECT_EQ(avi.chunks[size_t(i)].id, "00dc");
            EXPECT_EQ(avi.index[size_t(i)].flags, 0x10u);
            // Decoded: bottom-up BGR rows padded to 4 bytes, the layout that went in at 24 bits.
            int dw = 0, dh = 0;
            PixelBuffer px = decodeImageMemoryRGB(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), dw, dh);
            ASSERT_TRUE(px) << "frame " << i;
            ASSERT_EQ(dw, w);
            ASSERT_EQ(dh, h);
            // The picture to expect is built at 24 bits even for 32-bit input, since the decoder
            // gives three bytes per pixel.
            const std::string want = frame(w, h, 24, i);
            int worst = 0;
            for (size_t k = 0; k < want.size(); ++k)
                worst = std::max(worst, std::abs(int(px[k]) - int(uint8_t(want[k]))));
            // JPEG loses detail, so the largest difference of a single byte is limited instead of
            // asking for equality. Neighbouring frames lie 20 apart in red, which is more than the
            // limit.
            EXPECT_LE(worst, 16) << "frame " << i;
        }
        if (haveFfprobe()) {
            const std::string probe = ffprobe(path("mjpeg.avi"));
            EXPECT_NE(probe.find("codec_name=mjpeg"), std::string::npos) << probe;
            EXPECT_NE(probe.find("r_frame_rate=24/1"), std::string::npos) << probe;
            EXPECT_NE(probe.find("nb_read_frames=10"), std::string::npos) << probe;
        }
    }
}

TEST_F(AviWriterTest, EightBitFramesCarryTheirColourTable)
{
    // A width of 10 needs 12-byte rows, so two padding bytes per row are part of the comparison at
    // the end.
    const int w = 10, h = 4;
    BitmapInfoHeader hdr = header(w, h, 8);
    hdr.clrUsed = 3;
    const uint32_t colours[] = { 0x000000FF, 0x0000FF00, 0x00FF0000 };
    AviWriter writer;
    ASSERT_EQ(writer.open(path("indexed.avi"), hdr, colours), 1);
    std::string bits(strideOf(w, 8) * h, '\0');
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = char(i % 3);
    ASSERT_EQ(writeFrame(writer, bits, 0), 1);
    ASSERT_EQ(writer.close(), 1);
    const AviRead avi = readAvi(path("indexed.avi"));
    ASSERT_EQ(avi.error, "");
    // Three colours of 4 bytes follow the 40-byte header. The second one therefore starts at 44,
    // the place read below.
    ASSERT_EQ(avi.strf.size(), 40u + 12u);
    EXPECT_EQ(le32(avi.strf, 32), 3u);
    EXPECT_EQ(le32(avi.strf, 44), 0x0000FF00u);
    ASSERT_EQ(avi.chunks.size(), 1u);
    EXPECT_TRUE(avi.chunks[0].data == bits);
}

TEST_F(AviWriterTest, OpenFailuresShowTheirMessageAndLeaveNoFileOrHandle)
{
    BitmapInfoHeader compressed = header(16, 16, 24);
    compressed.compression = 1;
    // Each case spoils one thing in an otherwise valid setup, so the message tells which stage of
    // open refused it.
    const struct {
        const char* what;
        BitmapInfoHeader hdr;
        AviCompressionOptions options;
        bool cancel;
        bool missingFolder;
        const char* message;
    } cases[] = {
        { "dialog cancelled", header(16, 16, 24), {}, true, false, "Error in options" },
        { "quality 0", header(16, 16, 24), { AviCodec::MotionJpeg, 0 }, false, false, "Error in options" },
        { "unknown codec", header(16, 16, 24), { AviCodec(7), 85 }, false, false, "Error in options" },
        { "width 0", header(0, 16, 24), {}, false, false, "Error creating stream" },
        { "negative height", header(16, -16, 24), {}, false, false, "Error creating stream" },
        { "16 bits", header(16, 16, 16), {}, false, false, "Error creating stream" },
        { "compressed frames", compressed, {}, false, false, "Error creating stream" },
        { "Motion JPEG of 8-bit frames", header(16, 16, 8), { AviCodec::MotionJpeg, 85 }, false, false,
            "Error making compressed stream" },
        { "8-bit frames without a colour table", header(16, 16, 8), {}, false, false, "Error setting compressed stream" },
        { "missing folder", header(16, 16, 24), {}, false, true, "Error saving file" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_messages.clear();
        // Taken before the writer exists and compared while it is still alive, so a failed open
        // must release its handles itself and not leave them to the destructor.
        const int descriptors = openDescriptors();
        {
            AviWriter writer;
            writer.setCompressionOptions(c.options);
            if (c.cancel)
                writer.setOptionsChooser([](AviCompressionOptions&) { return false; });
            const std::string target = c.missingFolder ? path("none/x.avi") : path("x.avi");
            // No colour table is passed in any case, which is what makes the plain 8-bit case
            // fail.
            EXPECT_EQ(writer.open(target, c.hdr), 0);
            EXPECT_FALSE(writer.opened());
            EXPECT_EQ(writer.lastError(), c.message);
            ASSERT_EQ(g_messages.size(), 1u);
            EXPECT_EQ(g_messages[0], c.message);
            EXPECT_EQ(openDescriptors(), descriptors);
            // Holds for the missing folder too: if open created "none", that entry would be
            // counted.
            EXPECT_EQ(filesInFolder(), 0);
        }
    }
}

TEST_F(AviWriterTest, TheChooserPicksAmongTheOfferedCodecs)
{
    const auto choices = aviCodecChoices();
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].codec, AviCodec::Uncompressed);
    EXPECT_EQ(choices[1].codec, AviCodec::MotionJpeg);

    AviWriter writer;
    int asked = 0;
    writer.setOptionsChooser([&](AviCompressionOptions& options) {
        ++asked;
        EXPECT_EQ(options.codec, AviCodec::Uncompressed); // starts from the preset
        options.codec = AviCodec::MotionJpeg;
        return true;
    });
    ASSERT_EQ(writer.open(path("chosen.avi"), header(16, 16, 24)), 1);
    ASSERT_EQ(writeFrame(writer, frame(16, 16, 24, 0), 0), 1);
    ASSERT_EQ(writer.close(), 1);
    // The chooser is asked once for the recording, not again for the frame.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(readAvi(path("chosen.avi")).handler, "MJPG");
}

TEST_F(AviWriterTest, EachWriterKeepsItsOwnLastFrameIndex)
{
    const std::string bits = frame(8, 8, 24, 1);
    {
        AviWriter first;
        ASSERT_EQ(first.open(path("a.avi"), header(8, 8, 24)), 1);
        for (int i = 0; i <= 3; ++i)
            ASSERT_EQ(writeFrame(first, bits, i), 1);
        // Starts at index 3, the last one the first writer took. If the index were shared, this
        // frame would pass for a repeat and b.avi would hold 2 chunks instead of 3.
        AviWriter second; // at the same time
        ASSERT_EQ(second.open(path("b.avi"), header(8, 8, 24)), 1);
        for (int i = 3; i <= 5; ++i)
            ASSERT_EQ(writeFrame(second, bits, i), 1);
        ASSERT_EQ(second.close(), 1);
        ASSERT_EQ(first.close(), 1);
        // Reopened, the same writer starts afresh.
        ASSERT_EQ(first.open(path("c.avi"), header(8, 8, 24)), 1);
        // Index 3 also ended a.avi, so an index kept across close would make this a skipped repeat
        // and leave c.avi without frames.
        ASSERT_EQ(writeFrame(first, bits, 3), 1);
        ASSERT_EQ(first.close(), 1);
    }
    EXPECT_EQ(readAvi(path("a.avi")).chunks.size(), 4u);
    EXPECT_EQ(readAvi(path("b.avi")).chunks.size(), 3u);
    EXPECT_EQ(readAvi(path("c.avi")).chunks.size(), 1u);
}

TEST_F(AviWriterTest, GapsBecomeDroppedFramesAndEarlierIndicesAreRefused)
{
    const std::string bits = frame(8, 8, 24, 1);
    AviWriter writer;
    ASSERT_EQ(writer.open(path("gaps.avi"), header(8, 8, 24)), 1);
    // A first index of 100 makes no gap: the file begins with it. The jump from 101 to 104 adds
    // 102 and 103 as dropped frames, and with 105 the total is 6.
    ASSERT_EQ(writeFrame(writer, bits, 100), 1);
    ASSERT_EQ(writeFrame(writer, bits, 101), 1);
    ASSERT_EQ(writeFrame(writer, bits, 104), 1);
    EXPECT_EQ(writeFrame(writer, bits, 102), 0); // cannot go back
    EXPECT_EQ(writeFrame(writer, bits, 99), 0);
    EXPECT_EQ(writeFrame(writer, bits.substr(0, 10), 105), 0); // not a whole frame
    EXPECT_TRUE(writer.opened());
    // The short frame refused above also had index 105. Had it moved the last index on, this good
    // frame would be skipped as a repeat and the total would be 5.
    ASSERT_EQ(writeFrame(writer, bits, 105), 1);
    ASSERT_EQ(writer.close(), 1);
    EXPECT_TRUE(g_messages.empty());

    const AviRead avi = readAvi(path("gaps.avi"));
    ASSERT_EQ(avi.error, "");
    EXPECT_EQ(avi.totalFrames, 6u);
    ASSERT_EQ(avi.index.size(), 6u);
    // A full 8 by 8 frame is 8 rows of 24 bytes, or 192. Dropped frames keep an index entry, with
    // size 0 and no key frame flag.
    const uint32_t sizes[] = { 192, 192, 0, 0, 192, 192 };
    const uint32_t flags[] = { 0x10, 0x10, 0, 0, 0x10, 0x10 };
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(avi.index[i].size, sizes[i]) << i;
        EXPECT_EQ(avi.index[i].flags, flags[i]) << i;
    }
    if (haveFfprobe()) {
        const std::string probe = ffprobe(path("gaps.avi"));
        EXPECT_NE(probe.find("codec_name=rawvideo"), std::string::npos) << probe;
    }
}

TEST_F(AviWriterTest, AFailedWriteIsReportedAndLeavesNoFile)
{
    // Files of this process may not grow past 64 KiB: writes beyond fail as on a full disk.
    struct sigaction ignore {}, previous {};
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return an
    // error that the writer can report.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered; the hard one stays as it was, so the old value can be put
    // back without privileges.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    AviWriter writer;
    const int w = 64, h = 48;
    ASSERT_EQ(writer.open(path("full.avi"), header(w, h, 24)), 1);
    int written = 0, result = 1;
    // Twenty frames of 9216 bytes come to 184320, well over 65536, so a write must fail before the
    // loop runs out. The exact frame is left open, as it depends on when data reaches the disk.
    for (int i = 0; i < 20 && result == 1; ++i) {
        result = writeFrame(writer, frame(w, h, 24, i), i);
        written += result;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    // The checks come after the limit and the signal handler are restored, so that a failure here
    // does not leave later tests under the small limit.
    EXPECT_EQ(result, 0);
    EXPECT_GT(written, 0);
    EXPECT_LT(written, 20);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "Error saving file");
    EXPECT_FALSE(writer.opened());
    EXPECT_EQ(filesInFolder(), 0); // neither the target nor a temporary file
    EXPECT_EQ(writer.close(), 1);  // nothing left to close
}

// Unlike a failed write, reaching the limit keeps the file: the frame that does not fit is
// refused, and those before it are finished into a readable AVI.
TEST_F(AviWriterTest, TheSizeLimitEndsTheRecordingWithAWholeFile)
{
    const int w = 64, h = 48;
    const uint64_t limit = 50000;
    AviWriter writer;
    writer.setFileSizeLimit(limit);
    ASSERT_EQ(writer.open(path("limit.avi"), header(w, h, 24)), 1);
    int written = 0, result = 1;
    for (int i = 0; i < 20 && result == 1; ++i) {
        result = writeFrame(writer, frame(w, h, 24, i), i);
        written += result;
    }
    EXPECT_EQ(result, 0);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "Error saving file");
    EXPECT_FALSE(writer.opened());
    // The writer has closed itself, so even a later index is refused.
    EXPECT_EQ(writeFrame(writer, frame(w, h, 24, 0), 30), 0);

    const AviRead avi = readAvi(path("limit.avi"));
    ASSERT_EQ(avi.error, "");
    EXPECT_EQ(avi.totalFrames, uint32_t(written));
    EXPECT_EQ(avi.chunks.size(), size_t(written));
    EXPECT_LE(std::filesystem::file_size(path("limit.avi")), limit);
    // One more frame costs 9216 bytes of data, an 8-byte chunk header and a 16-byte index entry,
    // 9240 in all. A file of 50000 - 9240 = 40760 bytes or less would have had room for it, so the
    // writer would have stopped too early.
    EXPECT_GT(std::filesystem::file_size(path("limit.avi")), limit - 9216 - 8 - 16);
}

TEST_F(AviWriterTest, AWriterDestroyedOpenFinishesItsFile)
{
    {
        // The end of this scope destroys the writer without a close call, and the destructor has
        // to complete the file and put it under its name.
        AviWriter writer;
        ASSERT_EQ(writer.open(path("kept.avi"), header(8, 8, 32)), 1);
        ASSERT_EQ(writeFrame(writer, frame(8, 8, 32, 0), 0), 1);
    }
    const AviRead avi = readAvi(path("kept.avi"));
    EXPECT_EQ(avi.error, "");
    EXPECT_EQ(avi.chunks.size(), 1u);
    // The finished file is the only entry, so no temporary file stays beside it.
    EXPECT_EQ(filesInFolder(), 1);
}

} // namespace
