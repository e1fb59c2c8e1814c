/*
 * Converts text from outside into the UTF-8 used in memory. legacyToUtf8 first asks for strict
 * UTF-8 and falls back to the Windows-1252 table only when that fails, while UTF-16 input has its
 * own path with the byte order given by the caller. Both converters work out code points and leave
 * the byte writing to utf8::encode.
 */
#include "core/TextEncoding.h"

#include "core/Utf8.h"

#include <cstdint>

namespace kelvra {

namespace encoding {

bool isValidUtf8(std::string_view text)
{
    return utf8::isValid(text);
}

std::string legacyToUtf8(std::string_view text)
{
    return isValidUtf8(text) ? std::string(text) : cp1252ToUtf8(text);
}

std::string cp1252ToUtf8(std::string_view text)
{
    // Code points of 0x80..0x9F; the rest of the upper half equals Latin-1.
    static const uint16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        // Byte 0x80 looks up 0x20AC and grows to three bytes; 0xE9 is its own code point and grows
        // to two.
        uint32_t cp = c < 0x80 ? c : (c < 0xA0 ? high[c - 0x80] : c);
        utf8::encode(static_cast<char32_t>(cp), out);
    }
    return out;
}


std::string utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    auto unit = [&](size_t i) -> uint32_t {
        auto a = static_cast<unsigned char>(bytes[i]);
        auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    std::string out;
    out.reserve(bytes.size());
    size_t n = bytes.size() / 2;
    for (size_t k = 0; k < n; ++k) {
        uint32_t u = unit(2 * k);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < n) {
            uint32_t low = unit(2 * (k + 1));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra ++k steps
                // over the low half.
                utf8::encode(static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)), out);
                ++k;
                continue;
            }
        }
        // Only one unit is consumed here, so the unit after an unpaired high surrogate is still
        // decoded by itself.
        utf8::encode(static_cast<char32_t>((u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u), out);
    }
    return out;
}

size_t utf8BomLength(std::string_view text)
{
    return text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}

} // namespace encoding

} // namespace kelvra
