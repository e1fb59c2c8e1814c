/*
 * Cuts a workbook stream into records and reads values from one record across its CONTINUE
 * records. The record and its reader hold views into the stream, so the stream's bytes must
 * outlive both. The reader works through one segment at a time: numbers, raw bytes and skips run
 * over a segment border unnoticed, while characters take a new flag byte there. A read that fails
 * may already have moved the position, so the record cannot be read on after it.
 */
#include "tabulon/excel/BiffRecords.h"

#include <cstring>

namespace kelvra {

namespace {

uint16_t le16(std::string_view s, size_t at)
{
    return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}

} // namespace

BiffRecordStream::Next BiffRecordStream::next(BiffRecord& record)
{
    if (m_pos >= m_stream.size())
        return Next::End;
    auto header = [&](size_t at, uint16_t& type, size_t& length) {
        // The first test keeps the unsigned subtraction in the second from wrapping. A body may
        // end exactly where the stream ends.
        if (at + 4 > m_stream.size() || m_stream.size() - at - 4 < le16(m_stream, at + 2))
            return false;
        type = le16(m_stream, at);
        length = le16(m_stream, at + 2);
        return true;
    };
    size_t length = 0;
    if (!header(m_pos, record.type, length))
        return Next::Damaged;
    record.body = m_stream.substr(m_pos + 4, length);
    m_pos += 4 + length;
    const size_t continuedAt = m_pos;
    uint16_t type = 0;
    // One to three bytes left over after the record stop the loop here; the record is still handed
    // out, and the next call reports those bytes as Damaged.
    while (m_pos + 4 <= m_stream.size() && le16(m_stream, m_pos) == biff::kContinue) {
        if (!header(m_pos, type, length))
            return Next::Damaged;
        m_pos += 4 + length;
    }
    record.continued = m_stream.substr(continuedAt, m_pos - continuedAt);
    return Next::Record;
}

bool BiffReader::nextSegment()
{
    // The stream checked every CONTINUE header and length when it gathered them.
    if (m_rest.size() < 4)
        return false;
    const size_t length = le16(m_rest, 2);
    m_segment = m_rest.substr(4, length);
    m_rest.remove_prefix(4 + length);
    m_pos = 0;
    ++m_continues;
    return true;
}

bool BiffReader::skip(uint64_t count)
{
    while (count > 0) {
        if (m_pos == m_segment.size() && !nextSegment())
            return false;
        // An empty CONTINUE record gives a step of 0, and the next turn moves on to the segment
        // after it.
        const size_t step = size_t(std::min<uint64_t>(count, m_segment.size() - m_pos));
        m_pos += step;
        count -= step;
    }
    return true;
}

bool BiffReader::bytes(size_t count, std::string& out)
{
    out.clear();
    while (out.size() < count) {
        if (m_pos == m_segment.size() && !nextSegment())
            return false;
        const size_t step = std::min(count - out.size(), m_segment.size() - m_pos);
        out.append(m_segment.substr(m_pos, step));
        m_pos += step;
    }
    return true;
}

bool BiffReader::u8(uint8_t& value)
{
    std::string b;
    if (!bytes(1, b))
        return false;
    value = uint8_t(b[0]);
    return true;
}

bool BiffReader::u16(uint16_t& value)
{
    // A value split over a border, one byte on each side, takes the slower way through bytes().
    if (m_segment.size() - m_pos >= 2) {
        value = le16(m_segment, m_pos);
        m_pos += 2;
        return true;
    }
    std::string b;
    if (!bytes(2, b))
        return false;
    value = le16(b, 0);
    return true;
}

bool BiffReader::u32(uint32_t& value)
{
    uint16_t low = 0, high = 0;
    if (!u16(low) || !u16(high))
        return false;
    value = uint32_t(low) | uint32_t(high) << 16;
    return true;
}

bool BiffReader::f64(double& value)
{
    uint32_t low = 0, high = 0;
    if (!u32(low) || !u32(high))
        return false;
    const uint64_t bits = uint64_t(low) | uint64_t(high) << 32;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool BiffReader::characters(size_t count, bool sixteenBit, std::u16string& out)
{
    out.clear();
    while (out.size() < count) {
        if (m_pos == m_segment.size()) {
            uint8_t flags = 0;
            if (!nextSegment() || m_segment.empty())
                return false;
            flags = uint8_t(m_segment[0]);
            m_pos = 1;
            // The new flag replaces the caller's width for the characters that remain, so one
            // string can change from 8-bit to 16-bit halfway.
            sixteenBit = flags & 0x01;
            continue;
        }
        const size_t width = sixteenBit ? 2 : 1;
        const size_t fit = std::min(count - out.size(), (m_segment.size() - m_pos) / width);
        // Half a 16-bit character before a CONTINUE record: the record is damaged.
        if (fit == 0)
            return false;
        for (size_t i = 0; i < fit; ++i, m_pos += width)
            out += sixteenBit ? char16_t(le16(m_segment, m_pos)) : char16_t(uint8_t(m_segment[m_pos]));
    }
    return true;
}

} // namespace kelvra
