#include "widgets/controls/MaskedEditBox.h"

#include "core/Utf8.h"
#include "platform/PasswordHash.h"
#include "widgets/ToolkitFonts.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kelvra {

namespace {

// Byte indices of the real text and character indices (which are the stars' byte indices).
int32_t charIndex(const std::string& text, int32_t byte)
{
    if (byte < 0)
        return byte;
    return int32_t(utf8::length(std::string_view(text).substr(0, std::min(size_t(byte), text.size()))));
}

} // namespace

MaskedEditBox::~MaskedEditBox()
{
    // The password does not stay behind in freed memory. Nothing reads the text any more.
    platform::wipeSecret(const_cast<std::string&>(text()));
}

double MaskedEditBox::starWidth()
{
    setFont(textFontId(), textFontWeight());
    return toolkitFonts().charWidth(uint32_t(MaskChar));
}

int32_t MaskedEditBox::starsScrolledOut(int32_t count, int32_t caretChar, double width) const
{
    const double room = viewRect().right - viewRect().left;
    const int32_t fit = width > 0 ? std::max(int32_t(std::floor(room / width)), 1) : count;
    const int32_t first = lines().empty() || lines()[0].start < 0 ? 0 : charIndex(text(), lines()[0].start);
    const int32_t low = std::max(caretChar - fit, 0);
    const int32_t high = std::min(caretChar, std::max(count - fit, 0));
    return std::clamp(first, low, high);
}

void MaskedEditBox::draw()
{
    if (text().empty() || !laidOut()) {
        EditBox::draw();
        return;
    }
    // The real text and its positions go aside; the stars take their place for the drawing.
    std::string real = text();
    const int32_t caret = caretIndex();
    const int32_t selStart = selectionStart();
    const int32_t selEnd = selectionEnd();
    const double left = textRect().left;
    const int32_t count = int32_t(utf8::length(real));
    const double width = starWidth();
    const int32_t scrolledOut = starsScrolledOut(count, charIndex(real, caret), width);

    const std::string stars(size_t(count), MaskChar);
    setTextLen(stars.data(), count);
    setCaret(charIndex(real, caret));
    setSelection(charIndex(real, selStart), charIndex(real, selEnd));
    // A hair inside, so the first star shown starts at the left edge whatever the rounding.
    mutableTextRect().left = viewRect().left - scrolledOut * width + 0.01;
    relayout();

    EditBox::draw();

    setTextLen(real.data(), int32_t(real.size()));
    setCaret(caret);
    setSelection(selStart, selEnd);
    mutableTextRect().left = left;
    relayout();
    platform::wipeSecret(real);
}

int32_t MaskedEditBox::caretFromPoint(int x, int)
{
    const std::string& t = text();
    const int32_t count = int32_t(utf8::length(t));
    const double width = starWidth();
    double d = viewRect().left - starsScrolledOut(count, charIndex(t, caretIndex()), width) * width;
    // As the EditBox does: a click on a character puts the caret before it.
    for (int32_t i = 0; i < count; ++i) {
        if (x - width < d)
            return int32_t(utf8::offsetOf(t, size_t(i)));
        d += width;
    }
    return int32_t(t.size());
}

} // namespace kelvra
