/*
 * Looks up a UI text and puts a value in place of its placeholder, a number as its decimal digits.
 */
#include "design/wizard/WizardTexts.h"

#include "widgets/UiText.h"

namespace kelvra {

std::string filledText(int textId, const std::string& value)
{
    std::string text = uiText(textId);
    // Writing `i + 1 < size()` also covers an empty text, where `size() - 1` would wrap around.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '%' && (text[i + 1] == 'd' || text[i + 1] == 's')) {
            text.replace(i, 2, value);
            break;
        }
    }
    return text;
}

std::string filledText(int textId, long value)
{
    return filledText(textId, std::to_string(value));
}

} // namespace kelvra
