/*
 * Builds a complete Jet 4 database in memory, page by page, and returns its bytes. Page 0 is the
 * header, page 1 holds the usage maps, page 2 defines the catalog and the tables' definitions
 * follow. The builder reserves all first definition pages before it writes any row, because
 * catalog rows and complex columns refer to tables by page number. Rows and long values then take
 * new pages as needed, and the maps and definitions are filled in last, when the data pages are
 * known.
 */
#include "tests/tabulon/JetWriter.h"

#include "core/Utf8.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace kelvra::test {

namespace {

constexpr size_t kPage = 4096;
constexpr size_t kRowCountAt = 12;
constexpr uint32_t kMapPage = 1;
constexpr size_t kInlineMemoLimit = 1000; // longer memo data goes to LVAL pages
// With its 4-byte link and 2-byte slot a full chunk takes 4006 bytes, which fits the 4082 free in
// a new row page, so each chunk can have a page to itself.
constexpr size_t kLvalChunk = 4000;

using Page = std::array<uint8_t, kPage>;

void put16(uint8_t* at, uint32_t v)
{
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
}

void put32(uint8_t* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(v >> (8 * i));
}

void append16(std::string& out, uint32_t v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void append32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// Copies the value in the host's byte order, so the file comes out right on little-endian
// machines.
template <typename T> void appendRaw(std::string& out, T v)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    out.append(bytes, sizeof(T));
}

std::string utf16le(const std::string& utf8Text)
{
    std::string out;
    for (char32_t cp : utf8::toCodePoints(utf8Text)) {
        // Characters beyond U+FFFF become two units: U+1F600 leaves 0xF600, which gives 0xD83D and
        // 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            append16(out, 0xD800 + (cp >> 10));
            append16(out, 0xDC00 + (cp & 0x3FF));
        } else {
            append16(out, cp);
        }
    }
    return out;
}

// Text as Access writes it with Unicode compression on: FF FE, then one byte a character while
// the characters are below U+0100, and a zero byte to switch to two bytes a character and back.
std::string compressedText(const std::string& utf8Text)
{
    const std::string units = utf16le(utf8Text);
    std::string out = "\xFF\xFE";
    bool oneByte = true;
    for (size_t i = 0; i + 1 < units.size(); i += 2) {
        // A unit whose low byte is zero cannot go out as one byte, since a zero there means a
        // switch. "a" followed by U+0416 becomes FF FE 61 00 16 04.
        const bool fits = units[i + 1] == '\0' && units[i] != '\0';
        if (fits != oneByte) {
            out += '\0';
            oneByte = fits;
        }
        out += units[i];
        if (!oneByte)
            out += units[i + 1];
    }
    return out;
}

// Fixed columns keep their place in a row even when null; the others are found through the offsets
// at the row's end. packRow and writeDefinition both split columns by this answer and must agree.
bool isFixed(JetType t)
{
    return t != JetType::Text && t != JetType::Memo && t != JetType::Binary && t != JetType::OleObject;
}

// Boolean has size 0 because its value is the column's bit in the row's present mask. Memo and OLE
// columns also give 0, as their length stands in the value's own header.
uint16_t columnSize(JetType t)
{
    switch (t) {
    case JetType::Boolean: return 0;
    case JetType::Byte: return 1;
    case JetType::Integer: return 2;
    case JetType::Long:
    case JetType::Single: return 4;
    case JetType::Currency:
    case JetType::Double:
    case JetType::DateTime: return 8;
    case JetType::Guid: return 16;
    case JetType::Numeric: return 17;
    case JetType::Complex: return 4;
    case JetType::DateTimeExtended: return 42;
    case JetType::Text: return 510;
    case JetType::Binary: return 255;
    case JetType::Memo:
    case JetType::OleObject: return 0;
    }
    return 0;
}

// The pages of the file being built, and the rows placed in them.
class PageFile {
public:
    // Adding a page can move the vector's storage, so a reference from page() must not be used
    // after this call; fetch it again by number.
    uint32_t newPage()
    {
        m_pages.emplace_back();
        m_pages.back().fill(0);
        return uint32_t(m_pages.size() - 1);
    }

    Page& page(uint32_t n) { return m_pages[n]; }

    void startRowPage(uint32_t n, uint32_t owner, const char* marker = nullptr)
    {
        Page& p = page(n);
        p[0] = 0x01;
        p[1] = 0x01;
        // The four bytes at +4 hold either the page number of the owning table's definition or a
        // four-letter marker.
        if (marker)
            std::memcpy(&p[4], marker, 4);
        else
            put32(&p[4], owner);
        put16(&p[2], uint32_t(freeSpace(n)));
    }

    size_t rowCount(uint32_t n) { return page(n)[kRowCountAt] | (page(n)[kRowCountAt + 1] << 8); }

    // Rows fill the page from its end downwards while their 2-byte slots grow upwards from byte
    // 14, so the gap lies between the last slot and the start of the last row. One row of 100
    // bytes starts at 3996 and leaves 3996 - 16 = 3980. The mask keeps the offset bits of the
    // slot.
    size_t freeSpace(uint32_t n)
    {
        size_t rows = rowCount(n);
        size_t end = rows == 0 ? kPage : (page(n)[14 + 2 * (rows - 1)] | (page(n)[15 + 2 * (rows - 1)] << 8)) & 0x1FFF;
        size_t used = 14 + 2 * rows;
        return end > used ? end - used : 0;
    }

    // Places the row; answers its (page << 8 | row) address, or 0 when it does not fit.
    uint32_t addRow(uint32_t n, const std::string& row)
    {
        // The extra 2 bytes are the row's slot. The answer 0 can stand for failure because page 0
        // is the header and holds no rows; row 2 of page 5 is 0x502.
        if (row.size() + 2 > freeSpace(n))
            return 0;
        size_t rows = rowCount(n);
        size_t end = rows == 0 ? kPage : (page(n)[14 + 2 * (rows - 1)] | (page(n)[15 + 2 * (rows - 1)] << 8)) & 0x1FFF;
        size_t start = end - row.size();
        std::memcpy(&page(n)[start], row.data(), row.size());
        put16(&page(n)[14 + 2 * rows], uint32_t(start));
        put16(&page(n)[kRowCountAt], uint32_t(rows + 1));
        // Must come after the slot and the count are stored, since freeSpace works from both.
        put16(&page(n)[2], uint32_t(freeSpace(n)));
        return n << 8 | uint32_t(rows);
    }

    std::string bytes() const
    {
        std::string out;
        for (const Page& p : m_pages)
            out.append(reinterpret_cast<const char*>(p.data()), p.size());
        return out;
    }

    size_t pageCount() const { return m_pages.size(); }

private:
    std::vector<Page> m_pages;
};

// RC4 over the header: Jet 4 stores bytes 0x18..0x97 of page 0 masked with a fixed key.
void rc4(const uint8_t* key, size_t keyLength, uint8_t* data, size_t length)
{
    uint8_t s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = uint8_t(i);
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = uint8_t(j + key[size_t(i) % keyLength] + s[i]);
        std::swap(s[i], s[j]);
    }
    uint8_t x = 0, y = 0;
    for (size_t k = 0; k < length; ++k) {
        x = uint8_t(x + 1);
        y = uint8_t(y + s[x]);
        std::swap(s[x], s[y]);
        // The key stream is combined by XOR, so the same call that masks the bytes would also
        // unmask them.
        data[k] ^= s[uint8_t(s[x] + s[y])];
    }
}

void writeHeader(Page& p)
{
    p[0] = 0x00;
    p[1] = 0x01;
    // 16 bytes are 15 letters and the closing zero.
    std::memcpy(&p[4], "Standard Jet DB", 16);
    p[0x14] = 0x01; // Jet 4
    uint8_t plain[128] {};
    // The array starts at page offset 0x18, so offsets within the page are reduced by that much.
    // The masking has to follow, once the plain values are in place.
    put16(&plain[0x3C - 0x18], 1252); // code page; the key at 0x3E stays 0
    const uint8_t key[4] = { 0xC7, 0xDA, 0x39, 0x6B };
    rc4(key, 4, plain, sizeof plain);
    std::memcpy(&p[0x18], plain, sizeof plain);
}

// Holds the pages of one database while it is built. The pages are never reset, so each object is
// good for a single build.
class DatabaseBuilder {
public:
    std::string build(const std::vector<JetTable>& givenTables, const std::vector<JetLink>& links)
    {
        // Hidden tables for complex columns are added before anything is numbered, because they
        // need definition pages too.
        const std::vector<JetTable> userTables = withComplexTables(givenTables);
        m_file.newPage(); // 0: header
        m_file.newPage(); // 1: maps
        m_file.startRowPage(kMapPage, 0);
        writeHeader(m_file.page(0));

        JetTable catalog;
        catalog.name = "MSysObjects";
        catalog.flags = 0x80000002;
        catalog.columns = { { "Id", JetType::Long }, { "Name", JetType::Text }, { "Type", JetType::Integer },
            { "Flags", JetType::Long }, { "LvProp", JetType::OleObject }, { "Database", JetType::Memo },
            { "ForeignName", JetType::Text }, { "Connect", JetType::Memo } };

        // Pointers, not copies: the catalog's rows are added below and must still be seen when its
        // rows and definition are written. userTables does not change after this, so the pointers
        // stay valid.
        std::vector<const JetTable*> tables { &catalog };
        for (const JetTable& t : userTables)
            tables.push_back(&t);
        std::vector<uint32_t> definitionPages;
        // Reserved in one run, so table i is defined on page 2 + i. withComplexTables works out
        // its page numbers from this order, so no other page may be taken in between.
        for (size_t i = 0; i < tables.size(); ++i)
            definitionPages.push_back(m_file.newPage()); // MSysObjects lands on page 2
        for (size_t i = 0; i < tables.size(); ++i) {
            // The catalog lists itself too, as its first row. Flags pass through int32_t because
            // 0x80000002 as a positive double would be out of range for the signed conversion in
            // fixedValue. The columns left out at the end become null in packRow.
            catalog.rows.push_back({ JetValue::of(definitionPages[i]), JetValue::str(tables[i]->name), JetValue::of(1),
                JetValue::of(double(int32_t(tables[i]->flags))), tables[i]->properties });
        }

        // Links have no definition page: their ids only have to differ from the tables' pages.
        for (size_t k = 0; k < links.size(); ++k) {
            const JetLink& l = links[k];
            catalog.rows.push_back({ JetValue::of(double(0x10000 + k)), JetValue::str(l.name), JetValue::of(l.odbc ? 4 : 6),
                JetValue::of(double(int32_t(l.flags))), JetValue::null(),
                l.database.empty() ? JetValue::null() : JetValue::str(l.database),
                l.foreignName.empty() ? JetValue::null() : JetValue::str(l.foreignName),
                l.connect.empty() ? JetValue::null() : JetValue::str(l.connect) });
        }

        std::vector<std::vector<uint32_t>> dataPages(tables.size());
        for (size_t i = 0; i < tables.size(); ++i)
            dataPages[i] = writeRows(*tables[i], definitionPages[i]);
        // The maps come last: only now are all pages known.
        size_t mapBytes = (m_file.pageCount() + 7) / 8 + 1;
        for (size_t i = 0; i < tables.size(); ++i) {
            std::string usage(5 + mapBytes, '\0');
            for (uint32_t pg : dataPages[i])
                usage[5 + pg / 8] = char(uint8_t(usage[5 + pg / 8]) | (1u << (pg % 8)));
            uint32_t usageAt = m_file.addRow(kMapPage, usage);
            uint32_t freeAt = m_file.addRow(kMapPage, std::string(5 + mapBytes, '\0'));
            if (!usageAt || !freeAt)
                throw std::runtime_error("the maps do not fit their page");
            writeDefinition(*tables[i], definitionPages[i], usageAt, freeAt, i == 0);
        }
        return m_file.bytes();
    }

private:
    // The tables with each complex column's values replaced by keys, and the hidden tables that
    // hold the values after them. Tables get their definition pages in order from page 3.
    static std::vector<JetTable> withComplexTables(const std::vector<JetTable>& given)
    {
        // The copy receives the keys while the lists are still read from the given tables, so
        // replacing a cell does not lose its items.
        std::vector<JetTable> tables = given;
        JetTable directory { "MSysComplexColumns", 0x80000002u,
            { { "ColumnName", JetType::Text }, { "ComplexID", JetType::Long },
                { "ComplexTypeObjectID", JetType::Long }, { "ConceptualTableID", JetType::Long },
                { "FlatTableID", JetType::Long } },
            {} };
        JetTable textKind { "MSysComplexType_Text", 0x80000002u, { { "Value", JetType::Text } }, {} };
        JetTable attachmentKind { "MSysComplexType_Attachment", 0x80000002u,
            { { "FileURL", JetType::Memo }, { "FileName", JetType::Text }, { "FileType", JetType::Text },
                { "FileData", JetType::OleObject }, { "FileTimeStamp", JetType::DateTime },
                { "FileFlags", JetType::Long } },
            {} };
        JetTable dateKind { "MSysComplexType_DateTime", 0x80000002u, { { "Value", JetType::DateTime } }, {} };
        std::vector<JetTable> flats;
        // Page 2 is the catalog and the given tables start at 3, so with two of them the directory
        // is on page 5, the text, attachment and date kinds on 6 to 8, and the first flat table on
        // 9.
        const auto pageOf = [&given](size_t extra) { return double(3 + given.size() + extra); };
        for (size_t t = 0; t < given.size(); ++t) {
            for (size_t c = 0; c < given[t].columns.size(); ++c) {
                const JetColumn& column = given[t].columns[c];
                if (column.type != JetType::Complex)
                    continue;
                const bool attachment = column.complex == JetComplex::Attachment;
                const bool dates = column.complex == JetComplex::MultiValueDate;
                const JetTable& kind = attachment ? attachmentKind : dates ? dateKind : textKind;
                JetTable flat { "f_" + std::to_string(flats.size() + 1) + "_" + column.name, 0x80000002u,
                    kind.columns, {} };
                // Each flat table has the columns of its kind, then its own row number, then the
                // key that leads back to the owner's cell. The row built in addRow relies on these
                // two being last.
                flat.columns.push_back({ column.name + "_PK", JetType::Long, 18, 0, false, {}, true });
                flat.columns.push_back({ "_" + column.name, JetType::Long });
                int key = 0;
                for (size_t r = 0; r < given[t].rows.size(); ++r) {
                    if (c >= given[t].rows[r].size() || given[t].rows[r][c].kind != JetValue::Kind::List)
                        continue;
                    // Keys count from 1 within a column, and cells that hold no list use none up.
                    // Lists {a, b} and {c} become keys 1 and 2, with flat rows (a, 1, 1), (b, 2,
                    // 1) and (c, 3, 2). An empty list gets a key but no flat rows.
                    tables[t].rows[r][c] = JetValue::of(++key);
                    const auto addRow = [&](JetValue value) {
                        std::vector<JetValue> row(flat.columns.size() - 2, JetValue::null());
                        // For attachments the item goes to FileName, the second column; the other
                        // kinds have their value first.
                        row[attachment ? 1 : 0] = std::move(value);
                        row.push_back(JetValue::of(double(flat.rows.size() + 1)));
                        row.push_back(JetValue::of(key));
                        flat.rows.push_back(std::move(row));
                    };
                    for (const std::string& item : given[t].rows[r][c].items)
                        addRow(JetValue::str(item));
                    for (double day : given[t].rows[r][c].dates)
                        addRow(JetValue::of(day));
                }
                // Directory, the three kinds, then the flat tables in order.
                directory.rows.push_back({ JetValue::str(column.name), JetValue::of(double(directory.rows.size() + 1)),
                    JetValue::of(pageOf(attachment ? 2 : dates ? 3 : 1)), JetValue::of(double(3 + t)),
                    JetValue::of(pageOf(4 + flats.size())) });
                // Added after the directory row, which uses flats.size() as this table's own
                // index.
                flats.push_back(std::move(flat));
            }
        }
        // Without complex columns the database gets none of the hidden tables.
        if (flats.empty())
            return tables;
        // This order has to match the offsets given to pageOf.
        tables.push_back(std::move(directory));
        tables.push_back(std::move(textKind));
        tables.push_back(std::move(attachmentKind));
        tables.push_back(std::move(dateKind));
        for (JetTable& flat : flats)
            tables.push_back(std::move(flat));
        return tables;
    }

    // Answers the data pages for the table's usage map. Rows go to the latest page until one does
    // not fit, and earlier pages are not tried again. A table without rows gets no page.
    std::vector<uint32_t> writeRows(const JetTable& table, uint32_t definitionPage)
    {
        std::vector<uint32_t> pages;
        uint32_t current = 0;
        for (const std::vector<JetValue>& values : table.rows) {
            std::string row = packRow(table, values);
            // Checked here so that the second addRow below, on a fresh page, cannot fail: 4080
            // bytes and a slot fill it exactly.
            if (row.size() + 2 > kPage - 14)
                throw std::runtime_error("a row does not fit a page");
            // 0 means no page is open yet; it cannot be a data page, being the header.
            if (!current || !m_file.addRow(current, row)) {
                current = m_file.newPage();
                m_file.startRowPage(current, definitionPage);
                pages.push_back(current);
                m_file.addRow(current, row);
            }
        }
        return pages;
    }

    // The 12-byte memo or OLE header with the data in the row, or in a chain of LVAL rows.
    std::string longValue(const std::string& data, bool loops = false)
    {
        std::string out;
        if (data.size() <= kInlineMemoLimit) {
            // The top bit of the length says that the data follows in the row itself.
            append32(out, uint32_t(data.size()) | 0x80000000u);
            append32(out, 0);
            append32(out, 0);
            out += data;
            return out;
        }
        // Chunks are written last first, so that each knows the address of the next.
        std::vector<std::string> chunks;
        // 9000 bytes give chunks of 4000, 4000 and 1000.
        for (size_t at = 0; at < data.size(); at += kLvalChunk)
            chunks.push_back(data.substr(at, kLvalChunk));
        uint32_t next = 0;
        uint32_t last = 0;
        for (size_t k = chunks.size(); k-- > 0;) {
            uint32_t page = m_file.newPage();
            m_file.startRowPage(page, 0, "LVAL");
            std::string row;
            // The chunk written first is the end of the data and carries the link 0, which closes
            // the chain.
            append32(row, next);
            row += chunks[k];
            next = m_file.addRow(page, row);
            if (k + 1 == chunks.size())
                last = next;
        }
        // Makes a chain without end for readers to cope with. Data short enough to stay in the row
        // has returned above, so the flag has no effect on it.
        if (loops) {
            // The last row's link, first in its row, bent back to the first row.
            Page& p = m_file.page(last >> 8);
            const size_t row = last & 0xFF;
            const size_t start = (p[14 + 2 * row] | (p[15 + 2 * row] << 8)) & 0x1FFF;
            put32(&p[start], next);
        }
        append32(out, uint32_t(data.size()));
        append32(out, next);
        append32(out, 0);
        return out;
    }

    static uint16_t slotSize(const JetColumn& c)
    {
        // 39 bytes hold the largest numeric result: 16 of lead, 4 of length, 16 of value and 3 of
        // tail. Both packRow and writeDefinition must take sizes from here, or the column offsets
        // drift apart.
        return c.calculated && isFixed(c.type) ? 39 : columnSize(c.type);
    }

    // Puts the result behind 16 zero bytes and its length, adds 3 zero bytes and pads to the slot.
    // Variable columns pass a slot of 0 and get no padding.
    static std::string wrapCalculated(const std::string& result, size_t slot)
    {
        std::string out(16, '\0');
        append32(out, uint32_t(result.size()));
        out += result;
        out.append(3, '\0');
        if (out.size() < slot)
            out.append(slot - out.size(), '\0');
        return out;
    }

    std::string calculatedResult(const JetColumn& c, const JetValue& v)
    {
        switch (c.type) {
        // A calculated Boolean is a real byte, since its present bit says only whether there is a
        // value.
        case JetType::Boolean: return std::string(1, v.boolean ? '\xFF' : '\0');
        case JetType::Text: return utf16le(v.text);
        case JetType::Numeric: {
            std::string out;
            // 14 is the number of bytes that follow: scale, sign, 4 zero bytes and 8 of magnitude.
            append16(out, 14);
            out += char(c.scale);
            out += char(v.currency < 0 ? 1 : 0);
            uint64_t magnitude = v.currency < 0 ? 0 - uint64_t(v.currency) : uint64_t(v.currency);
            append32(out, 0);
            appendRaw(out, magnitude);
            return out;
        }
        default: return fixedValue(c.type, v);
        }
    }

    std::string fixedValue(JetType type, const JetValue& v)
    {
        std::string out;
        switch (type) {
        case JetType::Byte: out += char(uint8_t(v.number)); break;
        case JetType::Integer: append16(out, uint16_t(int16_t(v.number))); break;
        case JetType::Long:
        case JetType::Complex: append32(out, uint32_t(int32_t(v.number))); break;
        case JetType::DateTimeExtended: out = v.text.substr(0, 42); break;
        case JetType::Single: appendRaw(out, float(v.number)); break;
        case JetType::Double:
        case JetType::DateTime: appendRaw(out, v.number); break;
        case JetType::Currency: appendRaw(out, v.currency); break;
        case JetType::Guid: out = v.text.substr(0, 16); break;
        case JetType::Numeric: {
            out += char(v.currency < 0 ? 0x80 : 0x00);
            // Negating as unsigned also works for the lowest int64 value, which has no positive
            // counterpart. The words go out highest first, each little-endian: -12345 is 80,
            // twelve zero bytes, then 39 30 00 00.
            uint64_t magnitude = v.currency < 0 ? 0 - uint64_t(v.currency) : uint64_t(v.currency);
            const uint32_t words[4] = { 0, 0, uint32_t(magnitude >> 32), uint32_t(magnitude) };
            for (uint32_t w : words)
                append32(out, w);
            break;
        }
        default: break;
        }
        return out;
    }

    // A row is the column count, the fixed part, the variable data, the offsets in reverse, their
    // count and the present bits. With a Long and the uncompressed texts "a" and "bc", data starts
    // at 6 and 8 and ends at 12, so the tail reads 12, 8, 6, 2 and then the byte 0x07.
    std::string packRow(const JetTable& table, const std::vector<JetValue>& values)
    {
        const size_t n = table.columns.size();
        std::string fixed;
        std::string variable;
        std::vector<uint32_t> varStarts;
        std::vector<uint8_t> present((n + 7) / 8, 0);
        size_t fixedSize = 0;
        // Summed up front because variable offsets count from the start of the row and so include
        // the whole fixed part.
        for (const JetColumn& c : table.columns)
            fixedSize += isFixed(c.type) ? slotSize(c) : 0;
        fixed.assign(fixedSize, '\0');

        size_t fixedAt = 0;
        for (size_t i = 0; i < n; ++i) {
            const JetColumn& c = table.columns[i];
            const JetValue v = i < values.size() ? values[i] : JetValue::null();
            bool isNull = v.kind == JetValue::Kind::Null;
            if (c.type == JetType::Boolean && !c.calculated)
                isNull = !v.boolean; // the bit is the value
            if (!isNull)
                present[i / 8] |= uint8_t(1u << (i % 8));
            if (isFixed(c.type)) {
                if (v.kind == JetValue::Kind::Raw) {
                    // Raw bytes are padded or cut to the slot, so that the columns after them keep
                    // their offsets.
                    fixed.replace(fixedAt, slotSize(c), (v.text + std::string(slotSize(c), '\0')).substr(0, slotSize(c)));
                } else if (v.kind != JetValue::Kind::Null && (c.type != JetType::Boolean || c.calculated)) {
                    std::string bytes
                        = c.calculated ? wrapCalculated(calculatedResult(c, v), slotSize(c)) : fixedValue(c.type, v);
                    // Replaces as many bytes as it writes, so a value shorter than its slot leaves
                    // zeros behind it and the row keeps its length.
                    fixed.replace(fixedAt, bytes.size(), bytes);
                }
                fixedAt += slotSize(c);
                continue;
            }
            // Recorded for nulls as well, because the offsets are matched to columns by position;
            // a null has the same start as whatever follows it.
            varStarts.push_back(uint32_t(2 + fixedSize + variable.size()));
            if (isNull)
                continue;
            if (v.kind == JetValue::Kind::Raw)
                variable += v.text;
            else if (c.calculated && c.type == JetType::Memo)
                variable += longValue(wrapCalculated(utf16le(v.text), 0));
            else if (c.calculated)
                variable += wrapCalculated(calculatedResult(c, v), 0);
            else if (c.type == JetType::Text)
                variable += c.compressed ? compressedText(v.text) : utf16le(v.text);
            else if (c.type == JetType::Memo)
                variable += longValue(c.compressed ? compressedText(v.text) : utf16le(v.text));
            else if (c.type == JetType::OleObject)
                variable += longValue(v.text, v.loops);
            else
                variable += v.text;
        }

        std::string row;
        append16(row, uint32_t(n));
        row += fixed;
        row += variable;
        // A table with fixed columns alone has no offsets and no count, and its present bits come
        // straight after the fixed part.
        if (!varStarts.empty()) {
            append16(row, uint32_t(row.size())); // end of the variable data
            for (size_t k = varStarts.size(); k-- > 0;)
                append16(row, varStarts[k]);
            append16(row, uint32_t(varStarts.size()));
        }
        row.append(reinterpret_cast<const char*>(present.data()), present.size());
        return row;
    }

    // The definition is laid out as one run of bytes, then spread over its page and, when longer,
    // over further pages chained through +4, each holding more of it from +8.
    void writeDefinition(const JetTable& table, uint32_t pageNumber, uint32_t usageAt, uint32_t freeAt, bool system)
    {
        std::vector<uint8_t> definition(63 + 25 * table.columns.size(), 0);
        // Good only until the names are appended below, which can move the vector's storage.
        uint8_t* p = definition.data();
        const size_t n = table.columns.size();
        size_t varCount = 0;
        for (const JetColumn& c : table.columns)
            varCount += isFixed(c.type) ? 0 : 1;
        p[0] = 0x02;
        p[1] = 0x01;
        put32(&p[16], uint32_t(table.rows.size()));
        p[40] = system ? 0x4E : 0x53;
        put16(&p[41], uint32_t(n));
        put16(&p[43], uint32_t(varCount));
        put16(&p[45], uint32_t(n));
        put32(&p[55], usageAt);
        put32(&p[59], freeAt);

        size_t at = 63;
        size_t fixedOffset = 0;
        size_t varIndex = 0;
        for (size_t i = 0; i < n; ++i) {
            const JetColumn& c = table.columns[i];
            uint8_t* d = &p[at];
            d[0] = uint8_t(c.type);
            // The column's number is its index, which is also its bit in the present mask of
            // packRow.
            put16(&d[5], uint32_t(i));
            put16(&d[9], uint32_t(i));
            if (c.type == JetType::Numeric) {
                d[11] = c.precision;
                d[12] = c.scale;
            }
            if (isFixed(c.type)) {
                d[15] = c.autoNumber ? 0x07 : 0x03;
                // Counted from the first fixed byte, without the 2-byte column count at the start
                // of the row.
                put16(&d[21], uint32_t(fixedOffset));
                fixedOffset += slotSize(c);
            } else {
                d[15] = 0x02;
                // Numbers the variable columns in the order in which packRow records their starts.
                put16(&d[7], uint32_t(varIndex++));
            }
            put16(&d[23], slotSize(c));
            if (c.calculated)
                d[16] = 0xC0;
            at += 25;
        }
        for (const JetColumn& c : table.columns) {
            std::string name = utf16le(c.name);
            // The length is in bytes, not characters, so "Id" is stored as 4.
            definition.push_back(uint8_t(name.size()));
            definition.push_back(uint8_t(name.size() >> 8));
            definition.insert(definition.end(), name.begin(), name.end());
        }
        // Set once the names are in, as they are part of the length, and before the bytes are
        // copied to pages.
        put32(&definition[8], uint32_t(definition.size()));

        uint32_t current = pageNumber;
        size_t from = 0;
        for (;;) {
            Page& page = m_file.page(current);
            const size_t start = from == 0 ? 0 : 8;
            // The first page takes 4096 bytes and later ones 4088, so 9000 bytes split into 4096,
            // 4088 and 816. Stopping as soon as all is copied avoids an empty last page.
            const size_t count = std::min(definition.size() - from, kPage - start);
            std::memcpy(&page[start], &definition[from], count);
            from += count;
            if (from == definition.size())
                break;
            const uint32_t next = m_file.newPage();
            // The link is set after the copy, which would otherwise overwrite it, and the page is
            // fetched again because newPage may have moved it.
            put32(&m_file.page(current)[4], next);
            Page& continued = m_file.page(next);
            continued[0] = 0x02;
            continued[1] = 0x01;
            current = next;
        }
    }

    PageFile m_file;
};

} // namespace

JetValue JetValue::extendedDate(int64_t days, int64_t seconds, int64_t tenMillionths)
{
    char text[43] {};
    // 19 digits, a colon, 12 and 7 digits and ":7" make 41 characters; with the closing zero that
    // is the 42 bytes of the column. Wider numbers would not keep this layout.
    std::snprintf(text, sizeof text, "%019lld:%012lld%07lld:7", static_cast<long long>(days),
        static_cast<long long>(seconds), static_cast<long long>(tenMillionths));
    return str(std::string(text, 42));
}

std::string writeJet4Database(const std::vector<JetTable>& tables, const std::vector<JetLink>& links)
{
    // A new builder for each call, so calls share no pages. A row or map that does not fit its
    // page ends the call with std::runtime_error.
    return DatabaseBuilder().build(tables, links);
}

} // namespace kelvra::test
