#include "media/Text3DLayout.h"

#include "core/Utf8.h"

#include <cmath>

namespace kelvra {

namespace {

// trunc(value) limited to 0..cap; infinities and NaN (a zero-sized font) stay inside too.
int truncatedCount(double value, int cap)
{
    if (!(value > 0))
        return 0;
    if (value >= cap)
        return cap;
    return int(std::trunc(value));
}

bool isLineBreak(char32_t c) { return c == '\r' || c == '\n'; }

std::string singleLine(const std::u32string& cps, int maxChars)
{
    const size_t n = cps.size();
    std::u32string line;
    size_t i = 0;
    while (i < size_t(maxChars) && i < n && i < size_t(kText3DMaxLineChars)) {
        line += isLineBreak(cps[i]) ? U' ' : cps[i];
        ++i;
    }
    if (i < n) {
        // Dots over the last characters that fit, and one more place: the line never grows
        // past the 254 characters a line may hold.
        const size_t end = std::min(i, size_t(kText3DMaxLineChars - 1));
        for (size_t k = 0; k < 3; ++k) {
            if (end < k || end - k == 0)
                break;
            const size_t at = end - k;
            if (at >= line.size())
                line.resize(at + 1, U' ');
            line[at] = U'.';
        }
        if (line.size() > end + 1)
            line.resize(end + 1);
    }
    return utf8::fromCodePoints(line);
}

std::vector<std::string> wrappedLines(const std::u32string& cps, int maxChars, int maxLines)
{
    std::vector<std::string> lines;
    const size_t n = cps.size();
    size_t pos = 0;
    const size_t lineCap = size_t(std::min(maxChars, kText3DMaxLineChars));
    while (pos < n && int(lines.size()) < maxLines && int(lines.size()) < kText3DMaxLines) {
        const size_t lineStart = pos;
        std::u32string line;
        bool endedByBreak = false;
        while (line.size() < lineCap && pos < n) {
            const char32_t c = cps[pos++];
            if (isLineBreak(c)) {
                endedByBreak = true;
                break;
            }
            line += c;
        }
        const bool insideWord = !endedByBreak && pos < n && !isLineBreak(cps[pos]) && !line.empty()
            && line.back() != U' ';
        if (insideWord) {
            size_t k = pos - 1;
            while (k > lineStart && cps[k] != U' ' && !isLineBreak(cps[k]))
                --k;
            if (cps[k] == U' ' || isLineBreak(cps[k])) {
                line.resize(k - lineStart);
                pos = k + 1;
            } else if (cps[pos] == U' ') {
                // One word fills the line exactly: the space after it is the break.
                ++pos;
            }
            // Otherwise a word longer than the line stays broken at the width, so no character
            // of it is lost.
        }
        lines.push_back(utf8::fromCodePoints(line));
    }
    return lines;
}

} // namespace

std::vector<std::string> layoutText3D(std::string_view text, int mode, double left, double top, double right,
    double bottom, double charWidth, double lineHeight)
{
    const std::u32string cps = utf8::toCodePoints(text);
    const int maxChars = truncatedCount((right - left) / charWidth * 1.8, kText3DMaxLineChars);
    if (mode == 2)
        return { singleLine(cps, maxChars) };
    const int maxLines = truncatedCount((top - bottom) / lineHeight, kText3DMaxLines);
    return wrappedLines(cps, maxChars, maxLines);
}

} // namespace kelvra
