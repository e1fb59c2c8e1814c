#include "tabulon/excel/BiffText.h"

#include "core/Utf8.h"

#include <cerrno>
#include <iconv.h>

namespace kelvra {

namespace {

const iconv_t kClosed = iconv_t(-1);

void appendUtf16(std::u16string_view units, std::string& out)
{
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        utf8::encode(cp, out);
    }
}

bool readCount(BiffReader& reader, int countBytes, uint16_t& count)
{
    if (countBytes == 2)
        return reader.u16(count);
    uint8_t small = 0;
    if (!reader.u8(small))
        return false;
    count = small;
    return true;
}

} // namespace

BiffCodePage::BiffCodePage()
    : m_converter(kClosed)
{
    open("CP1252");
}

BiffCodePage::~BiffCodePage()
{
    if (iconv_t(m_converter) != kClosed)
        iconv_close(iconv_t(m_converter));
}

void BiffCodePage::open(const char* name)
{
    iconv_t converter = iconv_open("UTF-8", name);
    if (converter == kClosed)
        return; // keep the page we had
    if (iconv_t(m_converter) != kClosed)
        iconv_close(iconv_t(m_converter));
    m_converter = converter;
}

void BiffCodePage::set(uint16_t codePage)
{
    switch (codePage) {
    case 1200: // UTF-16: BIFF8, whose strings do not use the page
    case 367: // ASCII
    case 32769: // Windows-1252 as Excel 5 wrote it
        open("CP1252");
        return;
    case 10000:
    case 32768: open("MACINTOSH"); return;
    case 65001: open("UTF-8"); return;
    default: open(("CP" + std::to_string(codePage)).c_str()); return;
    }
}

std::string BiffCodePage::toUtf8(std::string_view bytes)
{
    std::string out;
    if (iconv_t(m_converter) == kClosed) {
        for (unsigned char c : bytes)
            utf8::encode(c, out);
        return out;
    }
    iconv_t cd = iconv_t(m_converter);
    // Every string starts afresh and ends with a flush: the Vietnamese (1258) and Hebrew (1255)
    // converters hold a base letter back until they see whether a combining mark follows, and
    // without the flush that letter would land at the start of the next string.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[256];
    while (inLeft > 0) {
        char* dest = buffer;
        size_t destLeft = sizeof buffer;
        const size_t result = iconv(cd, &in, &inLeft, &dest, &destLeft);
        const int error = result == size_t(-1) ? errno : 0;
        out.append(buffer, size_t(dest - buffer));
        if (result != size_t(-1) || error == E2BIG)
            continue;
        // A byte the page does not hold, or a lead byte without its trail at the end.
        utf8::encode(0xFFFD, out);
        ++in;
        --inLeft;
    }
    for (;;) {
        char* dest = buffer;
        size_t destLeft = sizeof buffer;
        const size_t result = iconv(cd, nullptr, nullptr, &dest, &destLeft);
        const int error = result == size_t(-1) ? errno : 0;
        out.append(buffer, size_t(dest - buffer));
        if (error != E2BIG)
            return out;
    }
}

bool readUnicodeString(BiffReader& reader, int countBytes, std::string& utf8)
{
    uint16_t count = 0;
    uint8_t flags = 0;
    uint16_t runs = 0;
    uint32_t phonetic = 0;
    if (!readCount(reader, countBytes, count) || !reader.u8(flags))
        return false;
    if ((flags & 0x08) && !reader.u16(runs))
        return false;
    if ((flags & 0x04) && !reader.u32(phonetic))
        return false;
    std::u16string units;
    if (!reader.characters(count, flags & 0x01, units))
        return false;
    if (!reader.skip(uint64_t(runs) * 4 + phonetic))
        return false;
    utf8.clear();
    appendUtf16(units, utf8);
    return true;
}

bool readByteString(BiffReader& reader, int countBytes, BiffCodePage& codePage, std::string& utf8)
{
    uint16_t count = 0;
    std::string bytes;
    if (!readCount(reader, countBytes, count) || !reader.bytes(count, bytes))
        return false;
    utf8 = codePage.toUtf8(bytes);
    return true;
}

} // namespace kelvra
