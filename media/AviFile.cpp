/*
 * Lays out an AVI file front to back. start() writes provisional headers, writeFrame() appends a
 * chunk and notes its place in m_index, and finish() appends the index and then overwrites the
 * headers with the final sizes and counts. The overwrite fits only because headers() yields the
 * same length both times, so m_format must not change size in between. m_end follows the end of
 * the chunks, and offsets and file sizes are derived from it.
 */
#include "media/AviFile.h"

#include <algorithm>

namespace kelvra {

namespace {

constexpr uint32_t kHasIndex = 0x10;
// Equal to kHasIndex by value, but this flag belongs to an index entry and the other to the main
// header.
constexpr uint32_t kKeyFrame = 0x10;
constexpr size_t kMainHeaderSize = 56;
constexpr size_t kStreamHeaderSize = 56;
constexpr size_t kIndexEntrySize = 16;

class Bytes {
public:
    void u16(uint32_t v)
    {
        m_bytes.push_back(uint8_t(v));
        m_bytes.push_back(uint8_t(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void raw(const std::vector<uint8_t>& bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    size_t size() const { return m_bytes.size(); }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace

std::vector<uint8_t> AviFile::headers() const
{
    const AviStreamFormat& f = m_format;
    const uint32_t frames = uint32_t(m_index.size());
    const uint32_t buffer = std::max(f.suggestedBufferSize, m_largestChunk);
    const uint32_t strfSize = uint32_t(f.format.size());
    // A size counts what follows its own size field. With a 40-byte format, strl is 4 + 8 + 56 + 8
    // + 40 = 116 and hdrl is 4 + 8 + 56 + 8 + 116 = 192.
    const uint32_t strlSize = 4 + 8 + uint32_t(kStreamHeaderSize) + 8 + strfSize;
    const uint32_t hdrlSize = 4 + 8 + uint32_t(kMainHeaderSize) + 8 + strlSize;
    const uint64_t fileSize = sizeAfter(0, 0);
    const uint64_t moviSize = m_end - m_moviType;

    Bytes b;
    b.u32(fourCC("RIFF"));
    b.u32(uint32_t(fileSize - 8));
    b.u32(fourCC("AVI "));
    b.u32(fourCC("LIST"));
    b.u32(hdrlSize);
    b.u32(fourCC("hdrl"));

    b.u32(fourCC("avih"));
    b.u32(kMainHeaderSize);
    // Rate 24 and scale 1 give 41666, rounded down; the product is 64-bit so that a large scale
    // cannot overflow it.
    b.u32(uint32_t(uint64_t(1000000) * f.scale / std::max<uint32_t>(f.rate, 1)));
    b.u32(uint32_t(std::min<uint64_t>(uint64_t(m_largestChunk) * f.rate / std::max<uint32_t>(f.scale, 1), 0xFFFFFFFFu)));
    b.u32(0);
    b.u32(kHasIndex);
    b.u32(frames);
    b.u32(0);
    b.u32(1);
    b.u32(buffer);
    b.u32(uint32_t(f.width));
    b.u32(uint32_t(f.height));
    for (int i = 0; i < 4; ++i)
        b.u32(0);

    b.u32(fourCC("LIST"));
    b.u32(strlSize);
    b.u32(fourCC("strl"));
    b.u32(fourCC("strh"));
    b.u32(kStreamHeaderSize);
    b.u32(fourCC("vids"));
    b.u32(f.handler);
    b.u32(0);
    b.u16(0);
    b.u16(0);
    b.u32(0);
    b.u32(f.scale);
    b.u32(f.rate);
    b.u32(0);
    b.u32(frames);
    b.u32(buffer);
    b.u32(f.quality);
    b.u32(0);
    b.u16(0);
    b.u16(0);
    b.u16(uint32_t(f.width) & 0xFFFF);
    b.u16(uint32_t(f.height) & 0xFFFF);
    b.u32(fourCC("strf"));
    b.u32(strfSize);
    b.raw(f.format);

    b.u32(fourCC("LIST"));
    b.u32(uint32_t(moviSize)); // the type word and the chunks
    b.u32(fourCC("movi"));
    return b.bytes();
}

bool AviFile::start(const AviStreamFormat& format)
{
    m_format = format;
    if (m_format.format.size() % 2 != 0)
        m_format.format.push_back(0);
    m_index.clear();
    m_largestChunk = 0;
    m_end = 0;
    // With m_end at 0 and no index entries, sizeAfter(0, 0) is 8, so the RIFF size reads 0 until
    // finish().
    const std::vector<uint8_t> head = headers();
    m_moviType = head.size() - 4;
    m_end = head.size();
    return m_file.write(head.data(), head.size());
}

// Adds 8 bytes of head and up to one pad byte a chunk, then the index with its own 8-byte head. It
// is an upper bound for planned chunks and exact for (0, 0), which headers() relies on.
uint64_t AviFile::sizeAfter(uint64_t chunks, uint64_t bytes) const
{
    const uint64_t count = m_index.size() + chunks;
    return m_end + chunks * 8 + bytes + chunks /* padding, at most */ + 8 + count * kIndexEntrySize;
}

bool AviFile::writeFrame(const uint8_t* data, size_t size, bool keyFrame)
{
    if (size > 0xFFFFFFF0u)
        return false;
    Bytes head;
    head.u32(fourCC(m_format.compressed ? "00dc" : "00db"));
    head.u32(uint32_t(size));
    const uint64_t chunkStart = m_end;
    if (!m_file.write(head.bytes().data(), head.size()) || (size > 0 && !m_file.write(data, size)))
        return false;
    m_end += 8 + size;
    if (size % 2 != 0) {
        const uint8_t pad = 0;
        if (!m_file.write(&pad, 1))
            return false;
        ++m_end;
    }
    // The first frame's offset is 4, just past the 'movi' word. The size leaves out the pad byte,
    // and an empty frame loses the key flag whatever the caller passed.
    m_index.push_back({ size > 0 && keyFrame ? kKeyFrame : 0, uint32_t(chunkStart - m_moviType), uint32_t(size) });
    m_largestChunk = std::max(m_largestChunk, uint32_t(size));
    return true;
}

bool AviFile::finish()
{
    Bytes index;
    index.u32(fourCC("idx1"));
    index.u32(uint32_t(m_index.size() * kIndexEntrySize));
    const uint32_t id = fourCC(m_format.compressed ? "00dc" : "00db");
    for (const IndexEntry& entry : m_index) {
        index.u32(id);
        index.u32(entry.flags);
        index.u32(entry.offset);
        index.u32(entry.size);
    }
    if (!m_file.write(index.bytes().data(), index.size()))
        return false;
    // The file now ends after the index; the headers learn the final counts.
    const std::vector<uint8_t> head = headers();
    return m_file.writeAt(0, head.data(), head.size()) && m_file.commit();
}

} // namespace kelvra
