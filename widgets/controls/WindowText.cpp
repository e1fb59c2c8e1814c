/*
 * Stores a UTF-8 text, cuts it into lines and paints the visible ones with the selected range
 * highlighted. createText opens the buffer, and setTextLen ignores texts until that is done. Line
 * breaking waits for onLayout to supply the view rectangle; after that each accepted text is laid
 * out at once. The layout methods fill m_lines and the visible range, which drawText then reads
 * without measuring lines again. Subclasses scroll by moving m_textRect against m_viewRect.
 */
#include "widgets/controls/WindowText.h"

#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "core/Utf8.h"
#include "widgets/WindowManager.h"

#include <algorithm>
#include <cstring>

namespace kelvra {

namespace {

uint32_t codePointAt(const std::string& t, int32_t i)
{
    size_t k = size_t(i);
    return utf8::decode(t, k);
}

int32_t nextIndex(const std::string& t, int32_t i)
{
    size_t k = size_t(i);
    utf8::decode(t, k);
    return int32_t(k);
}

// Steps back over continuation bytes, which have the top bits 10, to the first byte of a
// character. In a text that starts with a two-byte character, index 2 goes to 1, a continuation
// byte, and then to 0. At the start it stays at 0.
int32_t prevIndex(const std::string& t, int32_t i)
{
    if (i <= 0)
        return 0;
    --i;
    while (i > 0 && (static_cast<unsigned char>(t[size_t(i)]) & 0xC0) == 0x80)
        --i;
    return i;
}

// A newline measures as a space.
double widthAt(const std::string& t, int32_t i)
{
    uint32_t cp = codePointAt(t, i);
    return toolkitFonts().charWidth(cp == '\n' ? ' ' : cp);
}

} // namespace

WindowText::WindowText() { setKindStyle(0); }

int WindowText::create(Window* parent, int32_t id, const char* text, int32_t style, uint32_t textStyleBits, double x, double y, double w, double h)
{
    int ok = createText(parent, id, windowKind::Text, uint32_t(style), textStyleBits, x, y, w, h);
    // Comes after createText, because setTextLen drops the text while m_hasBuffer is false.
    setTextLen(text, text ? int32_t(std::min<size_t>(std::strlen(text), INT32_MAX)) : 0);
    return ok;
}

int WindowText::createControl(Window* parent, int32_t id, uint32_t style, uint32_t textStyleBits, double x, double y, double w, double h)
{
    return createText(parent, id, windowKind::Text, style, textStyleBits, x, y, w, h);
}

int WindowText::createText(Window* parent, int32_t id, int32_t kind, uint32_t style, uint32_t textStyleBits, double x, double y, double w, double h)
{
    // The style has to be in place before a text arrives, as setTextLen and relayout read
    // SingleLine from it.
    setKindStyle(textStyleBits);
    const bool large = textStyleBits & textStyle::Large;
    m_text.clear();
    m_text.reserve(large ? 32000 : 1024);
    // The table may hold 32000 lines; it grows as far as a layout needs.
    m_maxLines = large ? LargeLines : 2;
    // Two entries are enough to begin with; layoutMultiLine doubles the table as needed, up to
    // m_maxLines. The layout methods give up on an empty table, so it must not start with none.
    m_lines.assign(2, TextLine {});
    m_hasBuffer = true;
    return Window::create(parent, id, nullptr, kind, style, x, y, w, h);
}

double WindowText::textWidth()
{
    if (!m_hasBuffer)
        return 1;
    return kelvra::textWidth(m_text);
}

void WindowText::setText(const char* text) { setTextLen(text, text ? int32_t(std::min<size_t>(std::strlen(text), INT32_MAX)) : 0); }

void WindowText::setTextLen(const char* text, int32_t len)
{
    if (!m_hasBuffer)
        return;
    const bool single = kindStyle() & textStyle::SingleLine;
    // A refused length leaves the text and its layout untouched. The limit follows SingleLine, not
    // Large.
    if (len > (single ? SingleLineMax : MultiLineMax) || len < 0)
        return;
    m_textLength = len;
    std::string_view src(text ? text : "");
    // src ends at the first NUL, so a len beyond it takes just what is there, and null gives an
    // empty text. cutLength moves the cut back when it would fall inside a character.
    m_text.assign(src.substr(0, utf8::cutLength(src, size_t(len))));
    if (single)
        layoutSingleLine();
    else
        layoutMultiLine();
}

void WindowText::getText(char* buffer, int32_t n) const
{
    if (!buffer || n <= 0)
        return;
    const size_t size = size_t(n);
    if (m_text.size() < size) {
        std::memcpy(buffer, m_text.data(), m_text.size());
        std::memset(buffer + m_text.size(), 0, size - m_text.size());
        return;
    }
    // For n = 4 and three ASCII letters followed by a two-byte character, the cut is 3 and the
    // fourth byte becomes zero. A text of exactly n bytes fills the buffer with no terminator.
    const size_t cut = utf8::cutLength(m_text, size);
    std::memcpy(buffer, m_text.data(), cut);
    // Bytes of a character that did not fit stay zero.
    std::memset(buffer + cut, 0, size - cut);
}

void WindowText::setTextFont(int32_t id, int32_t weight)
{
    m_fontId = id;
    m_fontWeight = weight;
}

void WindowText::setInsets(int32_t horizontal, int32_t vertical)
{
    m_hInset = horizontal;
    m_vInset = vertical;
}

void WindowText::relayout()
{
    if (kindStyle() & textStyle::SingleLine)
        layoutSingleLine();
    else
        layoutMultiLine();
}

void WindowText::setSelection(int32_t start, int32_t end)
{
    m_selStart = start;
    m_selEnd = end;
}

int WindowText::notifyParent(int32_t code)
{
    // A click on a text with an owner moves the focus to that owner before the parent hears of it.
    if (owner())
        WindowManager::setFocus(owner());
    Message m;
    m.set(msg::Notify, id(), code, this);
    Window::postRecordFullTo(parent(), m);
    return 1;
}

int WindowText::onLButtonDown(int32_t, int, int) { return notifyParent(1000); }
int WindowText::onLButtonUp(int32_t, int, int) { return notifyParent(1001); }
int WindowText::onRButtonDown(int32_t, int, int) { return notifyParent(1002); }
int WindowText::onRButtonUp(int32_t, int, int) { return notifyParent(1003); }

int WindowText::onLayout()
{
    Rect client;
    getClientRect(client);
    // An all-zero client area means there is no size to work with yet: m_laidOut stays as it is,
    // and a window never laid out keeps skipping layout and drawing.
    if (client.left == 0 && client.right == 0 && client.top == 0 && client.bottom == 0)
        return 0;
    m_viewRect = client;
    m_viewRect.left += m_hInset;
    m_viewRect.right -= m_hInset;
    m_viewRect.top += m_vInset;
    m_viewRect.bottom -= m_vInset;
    // Starting again from the view rectangle also undoes any scrolling, which is the offset
    // between the two rectangles.
    m_textRect = m_viewRect;
    m_laidOut = 1;
    relayout();
    return 1;
}

// Finds the stretch of text that fits in the view when the line may be scrolled sideways.
// Characters left of the view are measured but skipped, and the one that would cross the right
// edge ends the line.
void WindowText::layoutSingleLine()
{
    if (!m_laidOut || m_textRect.width() <= 0 || m_textRect.height() <= 0 || m_lines.empty())
        return;
    setFont(m_fontId, m_fontWeight);
    const double h = toolkitFonts().charHeight();
    m_textRect.bottom = m_textRect.top + h;
    TextLine& line = m_lines[0];
    m_firstVisible = 0;
    m_visibleEnd = 1;
    m_lineCount = 1;
    if (m_text.empty()) {
        line = TextLine { 0, 0, m_textRect.top, m_textRect.left };
        return;
    }
    line.start = -1;
    line.end = -1;
    line.y = m_textRect.top;
    double x = m_textRect.left;
    const int32_t len = int32_t(m_text.size());
    for (int32_t i = 0; i < len;) {
        // The first character that begins inside the view starts the line. With the text at -20,
        // the view at 0 and characters 8 wide, they begin at -20, -12, -4 and 4, so the line
        // starts at index 3 with x = 4.
        if (x >= m_viewRect.left && line.start < 0) {
            line.start = i;
            line.x = x;
        }
        x += widthAt(m_text, i);
        const int32_t next = nextIndex(m_text, i);
        if (x > m_textRect.right) {
            line.end = std::min(i, len);
            break;
        }
        if (next >= len) {
            line.end = next;
            break;
        }
        i = next;
    }
    // Scrolled past every character: an empty line at the end.
    if (line.start < 0) {
        line.start = len;
        line.end = len;
        line.x = x;
    }
}

// Fills m_lines from the top, breaking at newlines and, unless NoWrap is set, at the right edge,
// at a space where there is one. Each line starts where the last one ended, so no byte is left out
// between them.
void WindowText::layoutMultiLine()
{
    if (!m_laidOut || m_textRect.width() <= 0 || m_textRect.height() <= 0 || m_lines.empty())
        return;
    setFont(m_fontId, m_fontWeight);
    const double h = toolkitFonts().charHeight();
    m_textRect.bottom = m_textRect.top + LargeLines * h;
    if (!m_hasBuffer)
        return;
    if (m_text.empty()) {
        m_textRect.top = m_viewRect.top;
        m_lineCount = 1;
        m_lines[0] = TextLine { 0, 0, m_textRect.top, m_textRect.left };
        m_firstVisible = 0;
        m_visibleEnd = 0;
        return;
    }
    const int32_t len = int32_t(m_text.size());
    // One less than the table limit: without Large, m_maxLines is 2 and a single line is made.
    const int32_t maxLines = m_maxLines - 1;
    const bool noWrap = kindStyle() & textStyle::NoWrap;
    m_lineCount = 0;
    m_firstVisible = -1;
    m_visibleEnd = -1;
    int32_t k = 0;
    double y = m_textRect.top;
    auto markVisible = [&] {
        if (y >= m_viewRect.top && m_firstVisible < 0)
            m_firstVisible = m_lineCount;
        ++m_lineCount;
        if (y < m_viewRect.bottom - h && y >= m_viewRect.top)
            m_visibleEnd = m_lineCount;
    };
    while (y < m_textRect.bottom - h && m_lineCount < std::max(maxLines, 1)) {
        // Growing must come before the reference below is taken, since a resize can move the
        // entries.
        if (size_t(m_lineCount) >= m_lines.size())
            m_lines.resize(std::min(m_lines.size() * 2, size_t(m_maxLines)));
        TextLine& line = m_lines[size_t(m_lineCount)];
        double x = m_textRect.left;
        line.start = -1;
        line.x = m_textRect.left;
        bool newline = false;
        for (;;) {
            if (line.start < 0) {
                line.y = y;
                line.start = k;
            }
            // A text ending in a newline comes back here with k at len and gets an empty last
            // line: "a\n" gives 0 to 2 and then 2 to 2.
            if (k >= len)
                break;
            if (m_text[size_t(k)] == '\n') {
                line.end = k + 1;
                ++k;
                markVisible();
                newline = true;
                break;
            }
            const double w = widthAt(m_text, k);
            // Stops nearly two character widths before the edge. With left 0, right 100 and
            // characters 10 wide the bound is 81: the ninth character at 80 is taken, the tenth at
            // 90 is not.
            if (!noWrap && x >= m_textRect.right - 1.9 * w)
                break;
            k = nextIndex(m_text, k);
            if (k < len)
                x += widthAt(m_text, k);
        }
        if (!newline) {
            int32_t brk = k;
            // When the line stops inside a word, it is cut back to just after the last space. For
            // "hello world" stopping at index 8 the search goes 7, 6, 5, finds the space and ends
            // the line at 6. A word with no space before it on the line is split at k.
            if (k < len && m_text[size_t(k)] != ' ') {
                for (int32_t j = k;;) {
                    j = prevIndex(m_text, j);
                    if (j <= line.start)
                        break;
                    if (m_text[size_t(j)] == ' ') {
                        brk = j + 1;
                        break;
                    }
                }
            }
            // A window too narrow for even one character still moves on, one character a line,
            // rather than filling the table with empty lines.
            if (brk == line.start && brk < len)
                brk = nextIndex(m_text, brk);
            line.end = brk;
            k = brk;
            markVisible();
            if (k >= len)
                break;
        }
        y += h;
    }
}

void WindowText::draw() { drawText(); }

void WindowText::drawFocusFrame()
{
    Rect client;
    getClientRect(client);
    const Rgba& c = toolkitLook().w2d_text_window_focus_frame;
    frameRect(client, c.r, c.g, c.b, -1);
}

void WindowText::drawText()
{
    if (!m_laidOut)
        return;
    // Comes before the check for an empty text, so a focused label without text still shows its
    // frame. Subclasses created with another kind get no frame here.
    if (kind() == windowKind::Text && (style() & windowStyle::Focusable) && WindowManager::getFocus() == this)
        drawFocusFrame();
    if (m_text.empty() || m_firstVisible < 0 || m_visibleEnd <= 0)
        return;
    setFont(m_fontId, m_fontWeight);
    const double h = toolkitFonts().charHeight();
    const double x = m_viewRect.left;
    // Visible lines are stacked from the top of the view instead of using their stored y, so the
    // first one sits flush with the edge.
    double y = m_viewRect.top;
    const bool single = kindStyle() & textStyle::SingleLine;
    for (int32_t i = m_firstVisible; i < m_visibleEnd && i < m_lineCount && i < int32_t(m_lines.size()); ++i) {
        const TextLine& line = m_lines[size_t(i)];
        if (line.start >= 0) {
            drawLine(x, y, line.start, line.end - line.start);
            y += h;
        }
        if (single)
            break;
    }
}

void WindowText::drawLine(double x, double y, int32_t start, int32_t count)
{
    const int32_t len = int32_t(m_text.size());
    if (start < 0 || start >= len || count <= 0)
        return;
    const int32_t end = std::min(len, start + count);
    const double h = toolkitFonts().charHeight();
    // y moves to the foot of the line, from which the text is drawn and the highlight reaches up
    // and down. Both coordinates turn into screen positions here, so the right edge below needs
    // the same conversion.
    y += h;
    x += 1;
    toScreen(x, y);
    int32_t s = m_selStart;
    int32_t e = m_selEnd;
    // A selection dragged backwards has its start after its end. The cleared state of -1 and -1
    // matches no index.
    if (s > e)
        std::swap(s, e);
    const ToolkitLook& look = toolkitLook();
    const Rgba base = isEnabled() ? Rgba { color().r, color().g, color().b, -1 } : look.w2d_color_disabled_text;
    const Rgba selText { look.w2d_color_hedline_text_font.r, look.w2d_color_hedline_text_font.g, look.w2d_color_hedline_text_font.b, -1 };
    const Rgba selBack { look.w2d_color_hedline_text_back.r, look.w2d_color_hedline_text_back.g, look.w2d_color_hedline_text_back.b, -1 };
    Painter& p = painter();
    // Without wrapping a line may be longer than the view: it stops at the view's right edge.
    double viewRight = m_viewRect.right;
    double unusedY = 0;
    toScreen(viewRight, unusedY);
    const bool clipped = kindStyle() & textStyle::NoWrap;
    // Runs of characters in the same state go to the painter together.
    int32_t i = start;
    while (i < end) {
        const bool selected = i >= s && i < e;
        std::string run;
        const double runX = x;
        // A run ends where the selection starts or stops. Its first character has the state just
        // computed, so each run takes at least one character or ends the line at the clipping
        // edge.
        while (i < end && (i >= s && i < e) == selected) {
            const int32_t next = nextIndex(m_text, i);
            const double w = widthAt(m_text, i);
            if (clipped && x + w > viewRight + 1) {
                // Moving i to end stops both loops, after the characters gathered so far have been
                // painted.
                i = end;
                break;
            }
            if (m_text[size_t(i)] == '\n')
                run += ' ';
            else
                run.append(m_text, size_t(i), size_t(next - i));
            x += w;
            i = next;
        }
        if (selected) {
            // One pixel wider where the selection ends.
            const double right = (i >= e) ? x + 1 : x;
            p.fillRect(Rect { runX, right, y - h + 2, y + 5 }, selBack);
            p.text(runX, y, run, selText, TextDepth::Overlay);
        } else {
            p.text(runX, y, run, base, TextDepth::Overlay);
        }
    }
}

} // namespace kelvra
