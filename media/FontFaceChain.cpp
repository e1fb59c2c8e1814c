/*
 * Picks the face that draws a character, trying the font's own face first and then one fallback
 * file, and caches both the opened files and the answers.
 */
#include "media/FontFaceChain.h"

namespace kelvra {

FontFaceChain::FontFaceChain(std::unique_ptr<FontFace> own, std::string family, int weight, double emPixels)
    : m_own(std::move(own)), m_family(std::move(family)), m_weight(weight), m_emPixels(emPixels)
{
}

const FontFace& FontFaceChain::faceFor(char32_t cp) const
{
    if (m_family.empty() || m_own->hasGlyph(cp))
        return *m_own;
    const auto found = m_found.find(cp);
    if (found != m_found.end())
        return *found->second;
    const FontFace* face = m_own.get();
    const FontFileRef ref = findFallbackFile(m_family, m_weight, cp);
    if (!ref.path.empty()) {
        const auto key = std::make_pair(ref.path, ref.index);
        auto it = m_fallbacks.find(key);
        if (it == m_fallbacks.end())
            it = m_fallbacks.emplace(key, FontFace::open(ref.path, ref.index, m_emPixels)).first;
        if (it->second && it->second->hasGlyph(cp))
            face = it->second.get();
    }
    // A failed search is stored too, as the own face. The pointers stay valid because m_fallbacks
    // entries are never erased.
    m_found.emplace(cp, face);
    return *face;
}

} // namespace kelvra
