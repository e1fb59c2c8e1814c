#pragma once
// Turns a face name and a Windows weight into a font file through fontconfig. Faces the
// program has always asked for ("Verdana", "Tahoma") are not installed on Linux; fontconfig's
// substitution gives DejaVu Sans for them, and DejaVu Sans Bold for weight 700.

#include <string>

namespace kelvra {

struct FontFileRef {
    std::string path; // empty when nothing matched
    int index { 0 };  // face index inside a collection file
};

FontFileRef findFontFile(const std::string& family, int weight);

} // namespace kelvra
