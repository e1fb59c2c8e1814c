#include "tabulon/csv/CsvText.h"

#include "core/Charset.h"
#include "core/TextEncoding.h"
#include "core/Utf8.h"

namespace kelvra {

namespace {

// Text that says it is UTF-8: an invalid byte becomes U+FFFD instead of turning the whole file
// into another set.
std::string repairedUtf8(std::string_view text)
{
    if (utf8::isValid(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size())
        utf8::encode(utf8::decode(text, pos), out);
    return out;
}

// Writes the text with CR LF made LF and NUL made a blank to `out`, which may be where the text
// starts (the text only shrinks); the count written.
size_t putLines(std::string_view decoded, char* out)
{
    size_t w = 0;
    for (size_t i = 0; i < decoded.size(); ++i) {
        char c = decoded[i];
        if (c == '\r' && i + 1 < decoded.size() && decoded[i + 1] == '\n')
            continue;
        out[w++] = c == '\0' ? ' ' : c;
    }
    return w;
}

void appendLines(std::string_view decoded, std::string& text)
{
    const size_t at = text.size();
    text.resize(at + decoded.size());
    text.resize(at + putLines(decoded, text.data() + at));
}

bool hasUtf16Mark(std::string_view bytes)
{
    return bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF");
}

// The length of the byte-order mark of UTF-8 text that needs no decoding (0 for none); -1 when
// the bytes must be decoded (a UTF-16 mark, bytes that are not valid UTF-8).
long plainUtf8Start(std::string_view bytes)
{
    const size_t bom = encoding::utf8BomLength(bytes);
    if (bom > 0)
        return utf8::isValid(bytes.substr(bom)) ? long(bom) : -1;
    return !hasUtf16Mark(bytes) && encoding::isValidUtf8(bytes) ? 0 : -1;
}

} // namespace

bool csvTextFromBytes(std::string_view bytes, std::string_view fallbackCharset, std::string& text)
{
    text.clear();
    // Valid UTF-8, the usual case, goes straight from the bytes into the text, without a decoded
    // copy between them.
    if (const long start = plainUtf8Start(bytes); start >= 0) {
        appendLines(bytes.substr(size_t(start)), text);
        return true;
    }
    const size_t bom = encoding::utf8BomLength(bytes);
    const bool utf16 = bom == 0 && hasUtf16Mark(bytes);
    std::string decoded;
    if (bom > 0)
        decoded = repairedUtf8(bytes.substr(bom));
    else if (utf16)
        decoded = encoding::utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE');
    else if (!charset::toUtf8(bytes, fallbackCharset.empty() ? kDefaultCsvCharset : fallbackCharset, decoded))
        return false;
    appendLines(decoded, text);
    return true;
}

bool readCsvText(const char* path, std::string_view fallbackCharset, std::string& text, std::string& error)
{
    TextPages pages;
    if (!readCsvText(path, fallbackCharset, pages, error))
        return false;
    text.assign(pages.text());
    return true;
}

bool readCsvText(const char* path, std::string_view fallbackCharset, TextPages& pages, std::string& error)
{
    if (!pages.readFile(path) || pages.text().empty()) {
        error = "The file cannot be read, or it is empty.";
        return false;
    }
    const std::string_view bytes = pages.text();
    if (const long start = plainUtf8Start(bytes); start >= 0) {
        pages.setSize(putLines(bytes.substr(size_t(start)), pages.data()));
        return true;
    }
    // Another encoding: decoded aside, then in pages of its own.
    std::string decoded;
    if (!csvTextFromBytes(bytes, fallbackCharset, decoded)) {
        error = "The character set " + std::string(fallbackCharset) + " is not known.";
        return false;
    }
    if (!pages.assign(decoded)) {
        error = "The file cannot be read, or it is empty.";
        return false;
    }
    return true;
}

} // namespace kelvra
