#pragma once
// The toolkit's text widget: a Window that owns a text, breaks it into lines inside its client
// area, draws it and highlights a selected range. Alone it is the label of every dialog; the edit
// boxes, the memo editor, the fly tip and the combo box's text part derive from it. Layout and
// drawing live here; editing belongs to the subclasses.
//
// Text is UTF-8. Limits and indices are bytes (1014 for a single line, 31990 otherwise); a
// character is never split, and layout and drawing step whole characters.

#include "widgets/Window.h"

#include <string>
#include <vector>

namespace kelvra {

// Text style bits (the window's kind style).
namespace textStyle {
constexpr uint32_t Large = 0x1;
constexpr uint32_t SingleLine = 0x2;
constexpr uint32_t AcceptsEnter = 0x8;
constexpr uint32_t TabAsSpaces = 0x20;
constexpr uint32_t ReadOnly = 0x40;
// Lines end only at line breaks; what passes the right edge is not shown (a preview of rows).
constexpr uint32_t NoWrap = 0x100;
} // namespace textStyle

struct TextLine {
    int32_t start { -1 };
    int32_t end { 0 };
    double y { 0 };
    double x { 0 };
};

class WindowText : public Window {
public:
    static constexpr int32_t SingleLineMax = 1014;
    static constexpr int32_t MultiLineMax = 31990;
    static constexpr int32_t LargeLines = 32000;

    WindowText();
    ~WindowText() override = default;

    // Slot 26: a label with its text; style and text style stand where Window::create has kind
    // and style.
    int create(Window* parent, int32_t id, const char* text, int32_t style, uint32_t textStyleBits, double x, double y, double w, double h) override;
    int onLButtonDown(int32_t flags, int x, int y) override;
    int onLButtonUp(int32_t flags, int x, int y) override;
    int onRButtonDown(int32_t flags, int x, int y) override;
    int onRButtonUp(int32_t flags, int x, int y) override;
    int onLayout() override;
    void draw() override;

    // Slots 57-61.
    virtual int createControl(Window* parent, int32_t id, uint32_t style, uint32_t textStyleBits, double x, double y, double w, double h);
    virtual int createText(Window* parent, int32_t id, int32_t kind, uint32_t style, uint32_t textStyleBits, double x, double y, double w, double h);
    // Width of the whole text in the current font; 1 before the window has a text buffer.
    virtual double textWidth();
    virtual void drawText();
    virtual void drawFocusFrame();
    using Window::drawText;

    void setText(const char* text);
    // Refused (old text kept) above the style's limit; otherwise the text, cut at len bytes on a
    // character boundary, replaces the old one and is laid out again once laid out at all.
    void setTextLen(const char* text, int32_t len);
    // Copies at most n bytes: a shorter text is padded with NULs, a longer one cut without a
    // terminator (on a character boundary).
    void getText(char* buffer, int32_t n) const;
    int32_t textLength() const { return int32_t(m_text.size()); }
    const std::string& text() const { return m_text; }
    void setTextFont(int32_t id, int32_t weight);
    void setInsets(int32_t horizontal, int32_t vertical);
    void setPadding(int32_t horizontal, int32_t vertical) { setInsets(horizontal, vertical); }
    void relayout();
    void scrollToTop() { m_textRect.top = m_viewRect.top; }
    void scrollToLeft() { m_textRect.left = m_viewRect.left; }
    void setSelection(int32_t start, int32_t end);
    void clearSelection() { setSelection(-1, -1); }
    int32_t selectionStart() const { return m_selStart; }
    int32_t selectionEnd() const { return m_selEnd; }
    int32_t textFontId() const { return m_fontId; }
    int32_t textFontWeight() const { return m_fontWeight; }

    const std::vector<TextLine>& lines() const { return m_lines; }
    int32_t lineCount() const { return m_lineCount; }
    int32_t firstVisibleLine() const { return m_firstVisible; }
    int32_t visibleEnd() const { return m_visibleEnd; }
    const Rect& textRect() const { return m_textRect; }
    const Rect& viewRect() const { return m_viewRect; }
    int laidOut() const { return m_laidOut; }

protected:
    void layoutSingleLine();
    void layoutMultiLine();
    void drawLine(double x, double y, int32_t start, int32_t count);
    Rect& mutableTextRect() { return m_textRect; }

private:
    int notifyParent(int32_t code);

    int32_t m_textLength { 0 };
    std::vector<TextLine> m_lines;
    int32_t m_maxLines { 2 };
    int32_t m_lineCount { 0 };
    int32_t m_firstVisible { -1 };
    int32_t m_visibleEnd { -1 };
    Rect m_textRect;
    Rect m_viewRect;
    int32_t m_fontId { 1 };
    int32_t m_fontWeight { 400 };
    int32_t m_selStart { -1 };
    int32_t m_selEnd { -1 };
    int32_t m_vInset { 2 };
    int32_t m_hInset { 4 };
    int m_laidOut { 0 };
    bool m_hasBuffer { false };
    std::string m_text;
};

} // namespace kelvra
