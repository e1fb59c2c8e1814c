// The .xls fixture writer: a BIFF8 Workbook stream in a compound document (version 3, 512-byte
// sectors), holding what a reader needs and nothing more.
//
// Workbook stream: globals BOF, [FILEPASS], CODEPAGE (1200), DATEMODE, 15 style XFs, cell XF 15
// (General) and 16 (format 14, a date), one BOUNDSHEET per sheet, SST (CONTINUE past 8224 bytes,
// strings in 8-bit characters where they fit, some with rich-text runs and phonetic data),
// EOF; then per sheet BOF, DIMENSIONS, the cells (LABELSST, NUMBER, BOOLERR) and EOF.
// Compound document: header, FAT, one directory sector (root and "Workbook"); a stream under
// 4096 bytes lives in the mini stream (64-byte sectors, chained by the mini FAT) as the format
// demands.

#include "tests/tabulon/WorkbookFixture.h"

#include "core/Utf8.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

namespace kelvra::test {

namespace {

void put16(std::string& s, uint32_t v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

void put32(std::string& s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

void set32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

void putDouble(std::string& s, double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    put32(s, uint32_t(bits));
    put32(s, uint32_t(bits >> 32));
}

void record(std::string& stream, uint16_t type, const std::string& body)
{
    put16(stream, type);
    put16(stream, uint32_t(body.size()));
    stream += body;
}

std::string utf16(const std::string& text)
{
    std::string out;
    for (char32_t cp : utf8::toCodePoints(text)) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put16(out, 0xD800 + (cp >> 10));
            put16(out, 0xDC00 + (cp & 0x3FF));
        } else {
            put16(out, cp);
        }
    }
    return out;
}

std::string bof(uint16_t kind)
{
    std::string b;
    put16(b, 0x0600);
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x06);
    return b;
}

std::string xf(uint16_t format, bool style)
{
    std::string b;
    put16(b, 0); // font
    put16(b, format);
    put16(b, style ? 0xFFF5 : 0x0001);
    b.append(14, '\0');
    return b;
}

} // namespace

std::string biffWorkbook(const std::vector<FixtureSheet>& sheets, bool password)
{
    std::map<std::string, uint32_t> index;
    std::vector<std::string> strings;
    std::map<std::string, uint32_t> phonetic; // by string
    uint32_t references = 0;
    for (const FixtureSheet& sheet : sheets)
        for (const FixtureCell& c : sheet.cells)
            if (c.kind == FixtureCell::Kind::Text) {
                ++references;
                if (index.emplace(c.text, uint32_t(strings.size())).second)
                    strings.push_back(c.text);
                if (c.phoneticBytes > 0)
                    phonetic[c.text] = c.phoneticBytes;
            }

    std::string w;
    record(w, 0x0809, bof(0x0005));
    if (password) {
        std::string filepass;
        put16(filepass, 0); // XOR obfuscation
        put16(filepass, 0x1234);
        put16(filepass, 0x5678);
        record(w, 0x002F, filepass);
    }
    std::string value;
    put16(value, 1200);
    record(w, 0x0042, value);
    value.clear();
    put16(value, 0);
    record(w, 0x0022, value);
    for (int i = 0; i < 15; ++i)
        record(w, 0x00E0, xf(0, true));
    record(w, 0x00E0, xf(0, false)); // 15: General
    record(w, 0x00E0, xf(14, false)); // 16: a date

    std::vector<size_t> sheetOffsetAt;
    for (const FixtureSheet& sheet : sheets) {
        std::string b;
        put32(b, 0); // the sheet's BOF, set below
        b += '\0'; // visible
        b += '\0'; // worksheet
        b += char(sheet.name.size());
        b += '\0'; // 8-bit characters
        b += sheet.name;
        sheetOffsetAt.push_back(w.size() + 4);
        record(w, 0x0085, b);
    }

    // The SST, continued where a record is full, even inside a string's characters: there the
    // CONTINUE record starts with a flag byte of its own, 16-bit characters while the rest of
    // the string needs them and 8-bit ones once it does not.
    std::string sst;
    put32(sst, references);
    put32(sst, uint32_t(strings.size()));
    uint16_t type = 0x00FC;
    constexpr size_t kMaxBody = 8224;
    auto flush = [&] {
        record(w, type, sst);
        type = 0x003C;
        sst.clear();
    };
    for (const std::string& s : strings) {
        std::string chars = utf16(s);
        std::vector<uint16_t> units;
        for (size_t i = 0; i < chars.size(); i += 2)
            units.push_back(uint16_t(uint8_t(chars[i]) | uint8_t(chars[i + 1]) << 8));
        auto wide = [&](size_t from) {
            return std::any_of(units.begin() + long(from), units.end(), [](uint16_t u) { return u > 0xFF; });
        };
        const uint32_t phoneticBytes = phonetic.count(s) ? phonetic[s] : 0;
        if (sst.size() + (phoneticBytes ? 9 : 3) > kMaxBody)
            flush();
        put16(sst, uint32_t(units.size()));
        bool sixteen = wide(0);
        sst += char((sixteen ? 0x01 : 0) | (phoneticBytes ? 0x0C : 0));
        if (phoneticBytes) {
            put16(sst, 2); // rich-text runs
            put32(sst, phoneticBytes);
        }
        for (size_t i = 0; i < units.size(); ++i) {
            if (sst.size() + (sixteen ? 2 : 1) > kMaxBody) {
                flush();
                sixteen = wide(i);
                sst += char(sixteen ? 1 : 0);
            }
            if (sixteen)
                put16(sst, units[i]);
            else
                sst += char(units[i]);
        }
        // The runs and the phonetic data go on in the next record as they are, without a flag.
        std::string extra;
        if (phoneticBytes) {
            put32(extra, 0x00000001); // from character 0, font 0 ...
            put32(extra, 0x00010002); // ... from character 2, font 1
            for (uint32_t i = 0; i < phoneticBytes; ++i)
                extra += char('A' + i % 26);
        }
        for (char c : extra) {
            if (sst.size() == kMaxBody)
                flush();
            sst += c;
        }
    }
    record(w, type, sst);
    record(w, 0x000A, "");

    for (size_t i = 0; i < sheets.size(); ++i) {
        set32(w, sheetOffsetAt[i], uint32_t(w.size()));
        record(w, 0x0809, bof(0x0010));
        uint32_t rows = 0, columns = 0;
        for (const FixtureCell& c : sheets[i].cells) {
            rows = std::max(rows, uint32_t(c.row + 1));
            columns = std::max(columns, uint32_t(c.column + 1));
        }
        std::string dims;
        put32(dims, 0);
        put32(dims, rows);
        put16(dims, 0);
        put16(dims, columns);
        put16(dims, 0);
        record(w, 0x0200, dims);
        for (const FixtureCell& c : sheets[i].cells) {
            std::string b;
            put16(b, uint32_t(c.row));
            put16(b, uint32_t(c.column));
            put16(b, c.kind == FixtureCell::Kind::Date ? 16 : 15);
            switch (c.kind) {
            case FixtureCell::Kind::Text:
                put32(b, index[c.text]);
                record(w, 0x00FD, b);
                break;
            case FixtureCell::Kind::Number:
            case FixtureCell::Kind::Date:
                putDouble(b, c.number);
                record(w, 0x0203, b);
                break;
            case FixtureCell::Kind::Bool:
            case FixtureCell::Kind::Error:
                b += char(c.kind == FixtureCell::Kind::Bool ? (c.number != 0 ? 1 : 0) : 0x2A); // 0x2A: #N/A
                b += char(c.kind == FixtureCell::Kind::Error ? 1 : 0);
                record(w, 0x0205, b);
                break;
            }
        }
        record(w, 0x000A, "");
    }
    return w;
}

std::string compoundDocument(const std::string& stream)
{
    constexpr uint32_t kSector = 512, kMini = 64, kCutoff = 4096;
    constexpr uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD;
    const bool mini = stream.size() < kCutoff;
    auto sectorsFor = [](size_t bytes, size_t size) { return uint32_t((bytes + size - 1) / size); };

    // Sector plan: FAT, directory, [mini FAT], data (the stream, or the mini stream's container).
    const uint32_t miniSectors = mini ? sectorsFor(stream.size(), kMini) : 0;
    const uint32_t miniFatSectors = mini ? sectorsFor(miniSectors * 4, kSector) : 0;
    const uint32_t dataSectors = mini ? sectorsFor(size_t(miniSectors) * kMini, kSector) : sectorsFor(stream.size(), kSector);
    uint32_t fatSectors = 1;
    while (fatSectors * (kSector / 4) < fatSectors + 1 + miniFatSectors + dataSectors)
        ++fatSectors;
    const uint32_t directory = fatSectors;
    const uint32_t miniFatStart = directory + 1;
    const uint32_t dataStart = miniFatStart + miniFatSectors;
    const uint32_t total = dataStart + dataSectors;

    std::vector<uint32_t> fat(size_t(fatSectors) * (kSector / 4), kFree);
    for (uint32_t i = 0; i < fatSectors; ++i)
        fat[i] = kFatSector;
    fat[directory] = kEnd;
    auto chain = [&](uint32_t start, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            fat[start + i] = i + 1 < count ? start + i + 1 : kEnd;
    };
    chain(miniFatStart, miniFatSectors);
    chain(dataStart, dataSectors);

    std::string header;
    header += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9);
    put16(header, 6);
    header.append(6, '\0');
    put32(header, 0); // directory sectors (version 3)
    put32(header, fatSectors);
    put32(header, directory);
    put32(header, 0);
    put32(header, kCutoff);
    put32(header, mini ? miniFatStart : kEnd);
    put32(header, miniFatSectors);
    put32(header, kEnd); // no DIFAT sectors
    put32(header, 0);
    for (uint32_t i = 0; i < 109; ++i)
        put32(header, i < fatSectors ? i : kFree);

    std::string file = header;
    for (uint32_t v : fat)
        put32(file, v);

    auto entry = [](const std::string& name, uint8_t type, uint32_t child, uint32_t start, uint32_t size) {
        std::string e = utf16(name);
        e.append(64 - e.size(), '\0');
        put16(e, name.empty() ? 0 : uint32_t(name.size() + 1) * 2);
        e += char(type);
        e += char(type == 0 ? 0 : 1); // black
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e.append(16 + 4 + 16, '\0');
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    file += entry("Root Entry", 5, 1, mini ? dataStart : kEnd, mini ? miniSectors * kMini : 0);
    file += entry("Workbook", 2, 0xFFFFFFFF, mini ? 0 : dataStart, uint32_t(stream.size()));
    file += entry("", 0, 0xFFFFFFFF, 0, 0);
    file += entry("", 0, 0xFFFFFFFF, 0, 0);

    if (mini) {
        std::string miniFat;
        for (uint32_t i = 0; i < miniSectors; ++i)
            put32(miniFat, i + 1 < miniSectors ? i + 1 : kEnd);
        miniFat.resize(size_t(miniFatSectors) * kSector, '\xFF');
        file += miniFat;
    }
    std::string data = stream;
    data.resize(size_t(dataSectors) * kSector, '\0');
    file += data;
    EXPECT_EQ(file.size(), size_t(total + 1) * kSector);
    return file;
}

void writeXls(const std::string& path, const std::vector<FixtureSheet>& sheets, bool password)
{
    writeFile(path, compoundDocument(biffWorkbook(sheets, password)));
}

} // namespace kelvra::test
