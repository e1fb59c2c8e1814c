#pragma once
// Turns a face name and a Windows weight into a font file through fontconfig. Faces the
// program has always asked for ("Verdana", "Tahoma") are not installed on Linux; they resolve
// to DejaVu Sans (DejaVu Sans Bold for weight 700) even where fontconfig's own choice for a
// sans face would be another family, so the program looks and measures the same on every
// machine.
//
// For characters a face lacks, findFallbackFile answers the file fontconfig sorts first among
// those that have the character, for the same family and weight (FcFontSort): a Japanese name
// in "Verdana" comes from Noto Sans CJK, Thai from a Thai face. The sorted list of each family
// and weight is made once and kept for the life of the process.
//
// Implemented: [x] face lookup  [x] fallback face per code point  [ ] a fallback that changes
// with the language of the text (Han characters take the face the locale ranks first)

#include <string>

namespace kelvra {

struct FontFileRef {
    std::string path; // empty when nothing matched
    int index { 0 };  // face index inside a collection file

    bool operator==(const FontFileRef&) const = default;
};

FontFileRef findFontFile(const std::string& family, int weight);

// The file that draws `cp` for `family` at `weight`; an empty path when no installed font has
// the character.
FontFileRef findFallbackFile(const std::string& family, int weight, char32_t cp);

} // namespace kelvra
