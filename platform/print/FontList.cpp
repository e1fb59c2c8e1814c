/*
 * Queries fontconfig in two ways: one lists the installed scalable families for a sorted choice,
 * the other resolves a requested family to the one that would really be used. Names are copied
 * into std::string before the pattern that owns them is destroyed.
 */
#include "platform/print/FontList.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <set>

namespace kelvra::platform {

namespace {

// Folds ASCII letters only and ignores the locale; the bytes of UTF-8 names above 127 pass
// unchanged and sort after ASCII.
unsigned char fold(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool lessNoCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return fold(static_cast<unsigned char>(x)) < fold(static_cast<unsigned char>(y)); });
}

} // namespace

std::vector<std::string> outlineFontFamilies()
{
    std::set<std::string> names;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            // Index 0 takes the first family name of a pattern; further names are ignored. The set
            // drops repeats.
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
                names.insert(reinterpret_cast<const char*>(family));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::vector<std::string> sorted(names.begin(), names.end());
    // Names that differ only in case compare equal here, and the stable sort keeps the set's byte
    // order for them: "Arial" before "arial".
    std::stable_sort(sorted.begin(), sorted.end(), lessNoCase);
    return sorted;
}

std::string matchedFontFamily(const std::string& family)
{
    if (family.empty())
        return {};
    std::string matched;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return {};
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // FcFontMatch expects both substitutions to have been applied first; the configuration's
    // aliases come in here.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* font = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &name) == FcResultMatch && name)
            matched = reinterpret_cast<const char*>(name);
        FcPatternDestroy(font);
    }
    FcPatternDestroy(pattern);
    return matched;
}

} // namespace kelvra::platform
