#pragma once
// Where layout code gets the size of a character. The fonts answer from the real faces; the
// toolkit's logic tests install a FixedFontMetrics instead (Font2D::useMetrics) so that line
// breaking and alignment can be checked without a GL context or a font file.
//
// Ten fonts are measured, as the program has always had them: the two 3D outline fonts and the
// eight 2D fonts (size classes 0..3, each normal and bold).

#include <array>
#include <cstddef>
#include <unordered_map>

namespace kelvra {

class FontMetrics {
public:
    static constexpr int kFontCount = 10;
    static constexpr int kOutlineNormal = 0;
    static constexpr int kOutlineBold = 1;
    // The id of a 2D font: size class 0..3, bold or not.
    static constexpr int font2D(int sizeClass, bool bold) { return 2 + 2 * sizeClass + (bold ? 1 : 0); }

    virtual ~FontMetrics() = default;
    // Width and height in pixels of the single character `cp` in `font`; the fonts filter out
    // characters that are not printable before they ask.
    virtual int width(int font, char32_t cp) const = 0;
    virtual int height(int font, char32_t cp) const = 0;
};

// Every character of a font has the same width and height unless one is set on its own.
class FixedFontMetrics : public FontMetrics {
public:
    explicit FixedFontMetrics(int width = 8, int height = 16)
    {
        m_width.fill(width);
        m_height.fill(height);
    }
    void setFont(int font, int width, int height)
    {
        m_width.at(std::size_t(font)) = width;
        m_height.at(std::size_t(font)) = height;
    }
    void setCharWidth(int font, char32_t cp, int width) { m_special[key(font, cp)] = width; }

    int width(int font, char32_t cp) const override
    {
        const auto it = m_special.find(key(font, cp));
        return it != m_special.end() ? it->second : m_width.at(std::size_t(font));
    }
    int height(int font, char32_t) const override { return m_height.at(std::size_t(font)); }

private:
    static unsigned long long key(int font, char32_t cp) { return (unsigned long long)(font) << 32 | cp; }
    std::array<int, kFontCount> m_width {};
    std::array<int, kFontCount> m_height {};
    std::unordered_map<unsigned long long, int> m_special;
};

} // namespace kelvra
