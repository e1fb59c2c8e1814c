/*
 * Splits paths by position and shortens long ones by measured width. The splitting functions share
 * splitName, which yields two offsets, and each cuts its piece from them, so directory, title and
 * extension put together give the path again. Shortening decodes the text into characters first,
 * then works on their byte offsets and running widths, so the cut is chosen by character and made
 * by byte.
 */
#include "core/PathNames.h"

#include <vector>

namespace kelvra {

namespace {

// Where the file name starts (after the last "/") and where its extension starts (the last
// dot of the name, or the end).
struct NameParts {
    size_t nameStart;
    size_t extStart;
};

NameParts splitName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of('.');
    // A dot before the name belongs to a folder: in "a.b/file" the dot is at 1 and the name starts
    // at 4, so there is no extension.
    size_t extStart = dot == std::string::npos || dot < nameStart ? path.size() : dot;
    return { nameStart, extStart };
}

// One character of UTF-8 text: its code point and its length in bytes.
struct Utf8Char {
    char32_t code;
    size_t size;
};

Utf8Char decodeAt(const std::string& text, size_t pos)
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    // Size 0 marks a byte that cannot start a sequence. It is taken as a single character whose
    // code is the byte's value, so decoding always moves forward.
    size_t size = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (size <= 1 || pos + size > text.size())
        return { lead, 1 };
    // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    char32_t code = lead & (0x7F >> size);
    for (size_t i = 1; i < size; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return { lead, 1 };
        code = (code << 6) | (byte(pos + i) & 0x3F);
    }
    // The least code point each length may encode, indexed by size; anything below it is an
    // overlong form and is refused, as are surrogates.
    static const char32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (code < smallest[size] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return { lead, 1 };
    return { code, size };
}

} // namespace

int getFileExtension(const std::string& path, std::string& out)
{
    NameParts parts = splitName(path);
    out = path.substr(parts.extStart);
    return 1;
}

int getFileTitle(const std::string& path, std::string& out)
{
    NameParts parts = splitName(path);
    out = path.substr(parts.nameStart, parts.extStart - parts.nameStart);
    return 1;
}

int getFileNameWithExt(const std::string& path, std::string& out)
{
    out = path.substr(splitName(path).nameStart);
    return 1;
}

int getFileDirectory(const std::string& path, std::string& out)
{
    out = path.substr(0, splitName(path).nameStart);
    return 1;
}

int joinPath(const std::string& folder, const std::string& name, std::string& out)
{
    if (!folder.empty() && folder.back() == '/')
        out = folder + name;
    else
        out = folder + "/" + name;
    return 1;
}

void shortenMiddle(const std::string& text, int budget, const CharWidthFn& charWidth, std::string& out)
{
    out = text;

    // Byte offset and width of every character; offsets has one entry more, the text's end.
    std::vector<size_t> offsets;
    std::vector<long long> widths;
    for (size_t pos = 0; pos < text.size();) {
        Utf8Char c = decodeAt(text, pos);
        offsets.push_back(pos);
        widths.push_back(charWidth ? charWidth(c.code) : 0);
        pos += c.size;
    }
    offsets.push_back(text.size());
    const size_t len = widths.size();
    if (len < 20)
        return;

    // prefix[i] is the width of the first i characters.
    std::vector<long long> prefix(len + 1, 0);
    for (size_t i = 0; i < len; ++i)
        prefix[i + 1] = prefix[i] + widths[i];
    // The comparison is strict, so a text exactly as wide as the budget is still shortened.
    if (prefix[len] < budget)
        return;

    const long long dots = 3LL * (charWidth ? charWidth(U'.') : 0);
    // Counting down makes the first fit the longest. For 20 characters of width 10 and a budget of
    // 100, k = 7 gives 70 + 30, which is not below 100; k = 6 gives 90 and keeps three characters
    // at each end.
    for (size_t k = len - 1; k >= 1; --k) {
        size_t head = k / 2;
        size_t tail = k - head;
        long long total = prefix[head] + (prefix[len] - prefix[len - tail]) + dots;
        if (total < budget) {
            out = text.substr(0, offsets[head]) + "..." + text.substr(offsets[len - tail]);
            return;
        }
    }
}

} // namespace kelvra
