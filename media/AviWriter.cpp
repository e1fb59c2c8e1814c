/*
 * Records a sequence of bitmaps as an AVI file, plain or as Motion JPEG. open() checks the header
 * and options and writes the stream format, writeFrame() places each picture by its index and
 * fills skipped indices with empty chunks, and close() completes the file. Most errors go through
 * fail(), which ends the recording, so open() is needed again afterwards. Methods answer 1 for
 * success and 0 for failure, with the text kept in m_lastError.
 */
#include "media/AviWriter.h"

#include "media/ImageFormats.h"
#include "media/ImageSaving.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace kelvra {

namespace {

constexpr AviCodecChoice kCodecs[] = {
    { AviCodec::Uncompressed, "Full frames (uncompressed)" },
    { AviCodec::MotionJpeg, "Motion JPEG" },
};

std::atomic<AviErrorReporter> g_reporter { nullptr };
// A function-local static is built on first use, so a chooser can be installed even while other
// static objects are being constructed.
AviOptionsChooser& defaultChooser()
{
    static AviOptionsChooser chooser;
    return chooser;
}

void report(const char* text)
{
    // Loaded once, so the pointer tested is the one called even if another thread swaps the
    // reporter in between.
    if (AviErrorReporter reporter = g_reporter.load()) {
        reporter(text);
        return;
    }
    std::fprintf(stderr, "Error: %s\n", text);
}

bool knownCodec(AviCodec codec)
{
    return std::any_of(std::begin(kCodecs), std::end(kCodecs), [&](const AviCodecChoice& c) { return c.codec == codec; });
}

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Writes the fields one by one, independent of the struct's padding and the machine's byte order.
// The size field is a fixed 40, whatever h.size holds.
std::vector<uint8_t> bitmapHeaderBytes(const BitmapInfoHeader& h)
{
    std::vector<uint8_t> out;
    put32(out, 40);
    put32(out, uint32_t(h.width));
    put32(out, uint32_t(h.height));
    put16(out, h.planes);
    put16(out, h.bitCount);
    put32(out, h.compression);
    put32(out, h.sizeImage);
    put32(out, uint32_t(h.xPelsPerMeter));
    put32(out, uint32_t(h.yPelsPerMeter));
    put32(out, h.clrUsed);
    put32(out, h.clrImportant);
    return out;
}

// The Part's stream information: 24 frames a second, a suggested buffer of 0xA0000 bytes.
constexpr uint32_t kRate = 24;
constexpr uint32_t kScale = 1;
constexpr uint32_t kSuggestedBuffer = 0xA0000;

} // namespace

std::span<const AviCodecChoice> aviCodecChoices() { return kCodecs; }

void AviWriter::setErrorReporter(AviErrorReporter reporter) { g_reporter.store(reporter); }

void AviWriter::setDefaultOptionsChooser(AviOptionsChooser chooser) { defaultChooser() = std::move(chooser); }

// A recording still open is completed, not discarded; a failure here can only reach the reporter.
AviWriter::~AviWriter()
{
    if (m_opened)
        close();
}

void AviWriter::clear()
{
    m_file.reset(); // an unfinished file is thrown away
    m_opened = false;
    m_frameBytes = 0;
    m_firstIndex = -1;
    m_lastIndex = -1;
}

// Ends the recording and answers 0, so callers can return it directly. With keepRecording the file
// is finished first, since clear() drops it; the result of that finish() is not looked at.
// m_lastError survives clear().
int AviWriter::fail(const char* text, bool keepRecording)
{
    m_lastError = text;
    if (keepRecording && m_opened && m_file)
        m_file->finish();
    clear();
    report(text);
    return 0;
}

int AviWriter::open(const std::string& path, const BitmapInfoHeader& header, std::span<const uint32_t> colourTable)
{
    // Completes a previous recording before clear() would throw it away.
    if (m_opened)
        close();
    clear();
    m_lastError.clear();

    m_file = std::make_unique<AviFile>(path);
    if (!m_file->create())
        return fail("Error saving file", false);

    // The stream: plain bottom-up frames of 8, 24 or 32 bits.
    const bool depthKnown = header.bitCount == 8 || header.bitCount == 24 || header.bitCount == 32;
    if (header.compression != 0 || !depthKnown || !imageSizeAllowed(header.width, header.height))
        return fail("Error creating stream", false);
    // Rows are padded to whole 4-byte units: 801 pixels of 24 bits are 2403 bytes, and (19224 +
    // 31) / 32 * 4 gives 2404.
    const uint64_t stride = (uint64_t(header.width) * header.bitCount + 31) / 32 * 4;
    m_frameBytes = size_t(stride * uint64_t(header.height));

    // The chooser edits a copy of the preset, so a refusal leaves the preset as it was. With no
    // chooser set, the preset is used directly; either way the result is checked below.
    AviCompressionOptions options = m_presetOptions;
    const AviOptionsChooser& chooser = m_chooser ? m_chooser : defaultChooser();
    if (chooser && !chooser(options))
        return fail("Error in options", false);
    if (!knownCodec(options.codec) || options.quality < 1 || options.quality > 100)
        return fail("Error in options", false);

    // 8-bit pixels are palette indices, while the JPEG encoder is handed BGR pixels.
    if (options.codec == AviCodec::MotionJpeg && header.bitCount == 8)
        return fail("Error making compressed stream", false);

    AviStreamFormat format;
    format.width = header.width;
    format.height = header.height;
    format.scale = kScale;
    format.rate = kRate;
    format.suggestedBufferSize = kSuggestedBuffer;
    BitmapInfoHeader stored = header;
    if (options.codec == AviCodec::MotionJpeg) {
        format.handler = fourCC("MJPG");
        format.compressed = true;
        // The stream header gets the quality in hundredths of a percent: 75 becomes 7500.
        format.quality = uint32_t(options.quality) * 100;
        stored = BitmapInfoHeader {};
        stored.width = header.width;
        stored.height = header.height;
        stored.bitCount = 24;
        stored.compression = fourCC("MJPG");
        stored.sizeImage = uint32_t(header.width) * uint32_t(header.height) * 3;
        format.format = bitmapHeaderBytes(stored);
    } else {
        // The format is the header followed by its colour table; an 8-bit frame without a count
        // uses all 256 entries.
        const size_t colours = header.bitCount == 8 && header.clrUsed == 0 ? 256 : header.clrUsed;
        // Keeps the copy loop below inside colourTable, since clrUsed comes from the caller and
        // may claim more entries than were passed.
        if (colours > 256 || colourTable.size() < colours)
            return fail("Error setting compressed stream", false);
        stored.size = 40;
        stored.clrUsed = uint32_t(colours);
        stored.sizeImage = uint32_t(m_frameBytes);
        format.format = bitmapHeaderBytes(stored);
        for (size_t i = 0; i < colours; ++i)
            put32(format.format, colourTable[i]);
    }
    if (!m_file->start(format))
        return fail("Error saving file", false);
    m_header = header;
    m_options = options;
    // Set only once the headers are written; an earlier failure leaves the writer closed and the
    // file discarded.
    m_opened = true;
    return 1;
}

bool AviWriter::encode(const uint8_t* bits, std::vector<uint8_t>& chunk) const
{
    // Undoes the multiplication in open() to get the padded row length back.
    const size_t stride = m_frameBytes / size_t(m_header.height);
    const JpegSource source { bits, m_header.width, m_header.height, stride, m_header.bitCount / 8, true };
    return encodeBgrJpeg(source, m_options.quality, chunk);
}

int AviWriter::writeFrame(const uint8_t* bits, size_t bytes, int64_t index)
{
    if (!m_opened)
        return fail("Avi not opened", false);
    // Repeating the last index succeeds without writing anything, so the first picture for an
    // index stays.
    if (index == m_lastIndex)
        return 1;
    // A short frame or a backward index only sets m_lastError: the reporter is not called and the
    // recording stays open.
    if (!bits || bytes < m_frameBytes) {
        m_lastError = "The frame holds fewer bytes than its format needs";
        return 0;
    }
    if (m_firstIndex < 0)
        m_firstIndex = index;
    // Frames are timed from the first one written; an index that goes back cannot be placed.
    if (index < m_firstIndex || uint64_t(index - m_firstIndex) < m_file->frames()) {
        m_lastError = "The frame index lies before the last frame written";
        return 0;
    }
    // The number of skipped indices. If the first index is 100 and the next is 103, one frame is
    // written, so the gap is 103 - 100 - 1 = 2. An empty chunk costs 8 bytes plus 16 in the index,
    // hence the division by 24 below, which also rejects huge gaps before sizeAfter() multiplies
    // them.
    const uint64_t gap = uint64_t(index - m_firstIndex) - m_file->frames();

    std::vector<uint8_t> compressed;
    const uint8_t* data = bits;
    size_t size = m_frameBytes;
    // Encoding comes before the size check because the check needs the compressed size.
    if (m_options.codec == AviCodec::MotionJpeg) {
        if (!encode(bits, compressed))
            return fail("Error saving file", false);
        data = compressed.data();
        size = compressed.size();
    }
    // AVI 1.0 files stop at 1 GiB: what was recorded so far is kept as a whole file.
    if (gap > m_sizeLimit / 24 || m_file->sizeAfter(gap + 1, size) > m_sizeLimit)
        return fail("Error saving file", true);
    for (uint64_t i = 0; i < gap; ++i) {
        if (!m_file->writeFrame(nullptr, 0, false))
            return fail("Error saving file", false);
    }
    // Each picture is stored whole in both codecs, so it is always a key frame.
    if (!m_file->writeFrame(data, size, true))
        return fail("Error saving file", false);
    m_lastIndex = index;
    return 1;
}

// Closing a writer that is not open succeeds, so a second call does no harm. If finish() fails,
// the recording is discarded.
int AviWriter::close()
{
    if (!m_opened) {
        clear();
        return 1;
    }
    if (!m_file->finish())
        return fail("Error saving file", false);
    clear();
    return 1;
}

} // namespace kelvra
