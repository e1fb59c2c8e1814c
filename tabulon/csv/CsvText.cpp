#include "tabulon/csv/CsvText.h"

#include "core/Charset.h"
#include "core/Files.h"
#include "core/Memory.h"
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

bool decode(std::string_view bytes, std::string_view fallback, std::string& out)
{
    if (size_t bom = encoding::utf8BomLength(bytes)) {
        out = repairedUtf8(bytes.substr(bom));
        return true;
    }
    if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
        out = encoding::utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE');
        return true;
    }
    if (encoding::isValidUtf8(bytes)) {
        out = std::string(bytes);
        return true;
    }
    return charset::toUtf8(bytes, fallback.empty() ? kDefaultCsvCharset : fallback, out);
}

} // namespace

bool csvTextFromBytes(std::string_view bytes, std::string_view fallbackCharset, std::string& text)
{
    std::string decoded;
    if (!decode(bytes, fallbackCharset, decoded))
        return false;
    text.clear();
    text.reserve(decoded.size());
    for (size_t i = 0; i < decoded.size(); ++i) {
        char c = decoded[i];
        if (c == '\r' && i + 1 < decoded.size() && decoded[i + 1] == '\n')
            continue;
        text += c == '\0' ? ' ' : c;
    }
    return true;
}

bool readCsvText(const char* path, std::string_view fallbackCharset, std::string& text, std::string& error)
{
    int64_t size = 0;
    char* bytes = readWholeFile(path, size);
    if (!bytes) {
        error = "The file cannot be read, or it is empty.";
        return false;
    }
    const bool ok = csvTextFromBytes(std::string_view(bytes, size_t(size)), fallbackCharset, text);
    gfree(bytes);
    if (!ok)
        error = "The character set " + std::string(fallbackCharset) + " is not known.";
    return ok;
}

} // namespace kelvra
