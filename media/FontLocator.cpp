#include "media/FontLocator.h"

#include <fontconfig/fontconfig.h>

namespace kelvra {

FontFileRef findFontFile(const std::string& family, int weight)
{
    FontFileRef ref;
    if (!FcInit())
        return ref;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return ref;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // fontconfig has a weight scale of its own; 400 and 700 are OpenType (and Windows) weights.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            ref.path = reinterpret_cast<const char*>(file);
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
            ref.index = index;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return ref;
}

} // namespace kelvra
