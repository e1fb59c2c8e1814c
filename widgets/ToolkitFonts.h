#pragma once
// The 2D fonts as the toolkit sees them: one current font (size class 0..3, weight 400 or 700)
// that selection changes and drawing uses, and the metrics layout needs. The frame's font module
// implements it over its glyph atlas; until then, and in tests, FixedToolkitFonts gives every
// glyph the same width, so layouts, carets and tips are exact numbers.
//
// Implemented: [x] selection  [x] per-code-point widths  [x] height of 'a'

#include <cstdint>
#include <string_view>

namespace kelvra {

class ToolkitFonts {
public:
    virtual ~ToolkitFonts() = default;

    virtual void select(int sizeClass, int weight) = 0;
    virtual int sizeClass() const = 0;
    virtual int weight() const = 0;
    // Advance of one glyph of the current font.
    virtual double charWidth(uint32_t codePoint) = 0;
    // Height of 'a' in the current font: text is placed from it.
    virtual double charHeight() = 0;
};

class FixedToolkitFonts : public ToolkitFonts {
public:
    void select(int sizeClass, int weight) override
    {
        m_sizeClass = sizeClass;
        m_weight = weight;
        ++m_selections;
    }
    int sizeClass() const override { return m_sizeClass; }
    int weight() const override { return m_weight; }
    double charWidth(uint32_t) override { return m_width; }
    double charHeight() override { return m_height; }

    void setMetrics(double width, double height)
    {
        m_width = width;
        m_height = height;
    }
    int selections() const { return m_selections; }

private:
    int m_sizeClass { 1 };
    int m_weight { 400 };
    double m_width { 7 };
    double m_height { 14 };
    int m_selections { 0 };
};

ToolkitFonts& toolkitFonts();
// Installs the fonts (not owned); null goes back to the built-in FixedToolkitFonts.
void setToolkitFonts(ToolkitFonts* fonts);
FixedToolkitFonts& fixedToolkitFonts();

// Width of a UTF-8 text in the current font, one advance per code point.
double textWidth(std::string_view utf8);

} // namespace kelvra
