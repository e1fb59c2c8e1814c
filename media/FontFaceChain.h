#pragma once
// The faces one font draws with: its own face first and, for each character that face lacks,
// the face fontconfig prefers for that character in the same family and weight
// (findFallbackFile), opened at the same em size. Fallback faces are opened the first time a
// character needs them and stay open with the font; a character no installed font has is
// drawn from the font's own face, as its missing-glyph box.
//
// Line height stays the own face's cell height whatever face draws a character, so a line of
// mixed scripts keeps the height layout reserved for it.

#include "media/FontFace.h"
#include "media/FontLocator.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace kelvra {

class FontFaceChain {
public:
    // `family` and `weight` choose the fallback faces; an empty family uses none.
    FontFaceChain(std::unique_ptr<FontFace> own, std::string family, int weight, double emPixels);
    FontFaceChain(const FontFaceChain&) = delete;
    FontFaceChain& operator=(const FontFaceChain&) = delete;

    const FontFace& own() const { return *m_own; }
    // The face that draws `cp`.
    const FontFace& faceFor(char32_t cp) const;

    int advance(char32_t cp) const { return faceFor(cp).advance(cp); }
    int cellHeight() const { return m_own->cellHeight(); }

private:
    std::unique_ptr<FontFace> m_own;
    std::string m_family;
    int m_weight { 400 };
    double m_emPixels { 0 };
    // Open fallback faces by file; null for a file that could not be opened, so it is tried once.
    mutable std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> m_fallbacks;
    // The face found for each character the own face lacks: text is measured every frame, and
    // the search through fontconfig's list is done once a character. As many entries as
    // distinct characters shown, the same bound as the faces' own advance caches.
    mutable std::unordered_map<char32_t, const FontFace*> m_found;
};

} // namespace kelvra
