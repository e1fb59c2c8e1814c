/*
 * Turns a stored line into the string to draw by passing it through FriBidi in steps. A scan for
 * right-to-left characters comes first, so other lines skip the library altogether. The rest get
 * character types, then embedding levels, then joined letter forms, and are reordered last, since
 * the later steps read the arrays the earlier ones filled.
 */
#include "media/BidiText.h"

#include <fribidi.h>

#include <vector>

namespace kelvra {

bool isRightToLeft(char32_t cp)
{
    // The last basic-plane range stops at FEFE, so FEFF, the byte order mark, does not count as
    // right to left.
    return (cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFE)
        || (cp >= 0x10800 && cp <= 0x10FFF) || (cp >= 0x1E800 && cp <= 0x1EFFF) || cp == 0x200F || cp == 0x202B
        || cp == 0x202E || cp == 0x2067;
}

bool hasRightToLeft(std::u32string_view text)
{
    for (char32_t cp : text) {
        if (isRightToLeft(cp))
            return true;
    }
    return false;
}

std::u32string displayOrder(std::u32string_view line)
{
    // FriBidi counts in a signed int; a line longer than that is left as it stands.
    if (!hasRightToLeft(line) || line.size() > 1u << 20)
        return std::u32string(line);
    const auto n = FriBidiStrIndex(line.size());
    std::vector<FriBidiChar> text(line.begin(), line.end());
    std::vector<FriBidiCharType> types(line.size());
    std::vector<FriBidiBracketType> brackets(line.size());
    std::vector<FriBidiLevel> levels(line.size());
    std::vector<FriBidiArabicProp> joining(line.size());
    fribidi_get_bidi_types(text.data(), n, types.data());
    fribidi_get_bracket_types(text.data(), n, types.data(), brackets.data());
    // ON lets the text decide; the call writes the direction it found back here for the reordering
    // below. A result of 0 means failure.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()) == 0)
        return std::u32string(line);
    fribidi_get_joining_types(text.data(), n, joining.data());
    fribidi_join_arabic(types.data(), n, levels.data(), joining.data());
    // Presentation forms replace letters one for one; ligatures would leave filler characters
    // behind, so they are not asked for.
    fribidi_shape(FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAG_SHAPE_ARAB_PRES, levels.data(), n, joining.data(),
        text.data());
    if (fribidi_reorder_line(FRIBIDI_FLAG_REORDER_NSM, types.data(), n, 0, direction, levels.data(), text.data(),
            nullptr) == 0)
        return std::u32string(line);
    return std::u32string(text.begin(), text.end());
}

} // namespace kelvra
