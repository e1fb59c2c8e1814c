#include "media/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace kelvra {

namespace {

// The family the program's own faces stand in with when the asked-for family is not installed.
constexpr const char* kStandInFamily = "DejaVu Sans";

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

// The pattern of a family and weight after fontconfig's substitutions; null when fontconfig
// cannot start.
PatternPtr makePattern(const std::string& family, int weight)
{
    if (!FcInit())
        return nullptr;
    PatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return nullptr;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Second in line, ahead of the generic families the configuration appends: an alias that
    // names a metric twin of the family still comes before it.
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(kStandInFamily));
    // fontconfig has a weight scale of its own; 400 and 700 are OpenType (and Windows) weights.
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

FontFileRef fileOf(FcPattern* font)
{
    FontFileRef ref;
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && file)
        ref.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch)
        ref.index = index;
    return ref;
}

// The fonts of one family and weight in fontconfig's order of preference, trimmed to those that
// add characters the ones before them lack.
struct SortedFonts {
    FontSetPtr fonts;
};

const SortedFonts& sortedFonts(const std::string& family, int weight)
{
    static std::map<std::pair<std::string, int>, SortedFonts> s_sorted;
    const auto key = std::make_pair(family, weight);
    const auto it = s_sorted.find(key);
    if (it != s_sorted.end())
        return it->second;
    SortedFonts sorted;
    if (PatternPtr pattern = makePattern(family, weight)) {
        FcResult result = FcResultNoMatch;
        sorted.fonts.reset(FcFontSort(nullptr, pattern.get(), FcTrue, nullptr, &result));
    }
    return s_sorted.emplace(key, std::move(sorted)).first->second;
}

} // namespace

FontFileRef findFontFile(const std::string& family, int weight)
{
    PatternPtr pattern = makePattern(family, weight);
    if (!pattern)
        return {};
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    return match ? fileOf(match.get()) : FontFileRef {};
}

FontFileRef findFallbackFile(const std::string& family, int weight, char32_t cp)
{
    const SortedFonts& sorted = sortedFonts(family, weight);
    if (!sorted.fonts)
        return {};
    for (int i = 0; i < sorted.fonts->nfont; ++i) {
        FcPattern* font = sorted.fonts->fonts[i];
        FcBool scalable = FcFalse;
        if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable)
            continue; // a bitmap face has no outlines for the 3D text and one size only
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || !charset)
            continue;
        if (FcCharSetHasChar(charset, FcChar32(cp)))
            return fileOf(font);
    }
    return {};
}

} // namespace kelvra
