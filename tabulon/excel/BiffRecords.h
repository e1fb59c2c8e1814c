#pragma once
// The record stream of an Excel 5, 95 or 97-2003 workbook (BIFF5, BIFF7, BIFF8: the "Book" or
// "Workbook" stream of an .xls file) and a reader over one record's body.
//
// A record: type (u16 LE), body length (u16 LE), body. A body too long for one record goes on in
// CONTINUE records (type 0x003C) right after it; the stream hands a record over together with
// the CONTINUE records that follow it, and BiffReader reads across them. Where a string's
// characters go on in a CONTINUE record, that record starts with a flag byte of its own: bit 0
// set, the rest are 16-bit characters; clear, 8-bit ones (BIFF8 only).
//
// Load checks: a header or a body that runs past the end of the stream ends it as damaged; every
// read past the end of a record fails; nothing is allocated by a count the bytes do not hold.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra {

namespace biff {
constexpr uint16_t kFormula = 0x0006;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kDateMode = 0x0022;
constexpr uint16_t kFilePass = 0x002F;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kCodePage = 0x0042;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kMulRk = 0x00BD;
constexpr uint16_t kMulBlank = 0x00BE;
constexpr uint16_t kRichString = 0x00D6; // RSTRING
constexpr uint16_t kXf = 0x00E0;
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kLabelSst = 0x00FD;
constexpr uint16_t kBlank = 0x0201;
constexpr uint16_t kNumber = 0x0203;
constexpr uint16_t kLabel = 0x0204;
constexpr uint16_t kBoolErr = 0x0205;
constexpr uint16_t kString = 0x0207;
constexpr uint16_t kRk = 0x027E;
constexpr uint16_t kFormat = 0x041E;
constexpr uint16_t kBof = 0x0809;
} // namespace biff

struct BiffRecord {
    uint16_t type { 0 };
    std::string_view body;
    std::string_view continued; // the CONTINUE records after the body, their headers included
};

class BiffRecordStream {
public:
    enum class Next { Record, End, Damaged };

    explicit BiffRecordStream(std::string_view stream, size_t offset = 0)
        : m_stream(stream)
        , m_pos(offset)
    {
    }
    Next next(BiffRecord& record);
    // Where the next record starts.
    size_t position() const { return m_pos; }

private:
    std::string_view m_stream;
    size_t m_pos;
};

class BiffReader {
public:
    explicit BiffReader(const BiffRecord& record)
        : m_segment(record.body)
        , m_rest(record.continued)
    {
    }

    bool u8(uint8_t& value);
    bool u16(uint16_t& value);
    bool u32(uint32_t& value);
    bool f64(double& value);
    bool skip(uint64_t count);
    bool bytes(size_t count, std::string& out);
    // count characters, 16-bit ones when sixteenBit (else each byte is a character U+0000-U+00FF);
    // a CONTINUE record in between says again which they are (see above).
    bool characters(size_t count, bool sixteenBit, std::u16string& out);
    // What is left of the record's own body (CONTINUE records not counted).
    size_t leftInBody() const { return m_continues == 0 ? m_segment.size() - m_pos : 0; }

private:
    bool nextSegment();

    std::string_view m_segment;
    std::string_view m_rest;
    size_t m_pos { 0 };
    int m_continues { 0 };
};

} // namespace kelvra
