#include "tabulon/csv/CsvText.h"

#include "core/Files.h"
#include "core/Memory.h"
#include "core/TextEncoding.h"
#include "core/Utf8.h"

namespace kelvra {

namespace {

// Text that says it is UTF-8: an invalid byte becomes U+FFFD instead of turning the whole file
// into Windows-1252.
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

std::string decode(std::string_view bytes)
{
    if (size_t bom = encoding::utf8BomLength(bytes))
        return repairedUtf8(bytes.substr(bom));
    if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF"))
        return encoding::utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE');
    return encoding::legacyToUtf8(bytes);
}

} // namespace

std::string csvTextFromBytes(std::string_view bytes)
{
    std::string decoded = decode(bytes);
    std::string text;
    text.reserve(decoded.size());
    for (size_t i = 0; i < decoded.size(); ++i) {
        char c = decoded[i];
        if (c == '\r' && i + 1 < decoded.size() && decoded[i + 1] == '\n')
            continue;
        text += c == '\0' ? ' ' : c;
    }
    return text;
}

bool readCsvText(const char* path, std::string& text)
{
    int64_t size = 0;
    char* bytes = readWholeFile(path, size);
    if (!bytes)
        return false;
    text = csvTextFromBytes(std::string_view(bytes, size_t(size)));
    gfree(bytes);
    return true;
}

} // namespace kelvra
