/*
 * Keeps a row of buttons packed at the front of a fixed array and turns mouse events into hover,
 * press and tip states. Those states are indexes into the array, so removing a button has to reset
 * them. A press captures the mouse, moves compare the button under the pointer with the pressed
 * one, and a release over that same button posts its id to the parent. Hit tests, tips and drawing
 * all take their geometry from placeRect(), which keeps them in step.
 */
#include "widgets/controls/IconToolBar.h"

#include "core/GlobalParam.h"
#include "core/Utf8.h"
#include "widgets/Painter.h"
#include "widgets/ToolkitLook.h"
#include "widgets/WindowManager.h"

#include <cmath>

namespace kelvra {

namespace {

std::string boundedText(const char* text) { return text ? utf8::cut(text, IconToolBar::TextMax) : std::string(); }

std::string picturePath(const char* name)
{
    if (!name || !*name)
        return {};
    std::string path = name;
    // A bare file name is completed by uiSharePath(), which changes the string in place; a name
    // with a slash is used as given.
    if (path.find('/') == std::string::npos)
        GlobalParam::uiSharePath(path);
    return path;
}

// Walks the whole window list. mouseHook() uses it to keep buttons from lighting up while a form
// exists.
bool anyForm()
{
    for (int64_t i = 0; i < WindowManager::count(); ++i)
        if (WindowManager::isForm(WindowManager::windowAtIndex(i)))
            return true;
    return false;
}

} // namespace

IconToolBar::IconToolBar()
    : m_buttonHeight(toolkitLook().w2d_toolbar_iconsizeY)
    , m_buttonWidth(toolkitLook().w2d_toolbar_iconsizeX)
{
    // The values are copied, so later changes to the look do not reach this bar's style. The icon
    // tint is different: drawPicture() reads it at each draw.
    const ToolkitLook& look = toolkitLook();
    m_style.fontId = look.TB_FS;
    m_style.fontWeight = look.TB_FW;
    m_style.textColour = look.w2d_color_toolbar_font;
    m_style.shadowColour = look.w2d_color_toolbar_font_shadow;
    m_style.frameOn = look.w2d_toolbar_border;
    m_style.frameColour = look.w2d_color_toolbar_border;
    m_style.separatorColour = look.w2d_color_toolbar_separate_lines;
}

IconToolBar::~IconToolBar() = default;

int IconToolBar::create(Window* parent, uint32_t style, double x, double y, double w, double h)
{
    return Window::create(parent, -1, "", windowKind::ToolBar, style & ~windowStyle::Focusable, x, y, w, h);
}

int IconToolBar::addButton(int32_t id, const char* normalPicture, const char* hoverPicture, int, const char* disabledPicture,
                           int, int separatorAfter, const char* label, const char* flyText)
{
    // Tested before the removal below, so a full row refuses even an id it already holds, and that
    // button keeps its place.
    if (m_count >= MaxButtons)
        return 0;
    // Keeps ids unique. It may lower m_count, so the free slot must be looked up after this call.
    removeButton(id);
    IconButton& b = m_buttons[size_t(m_count)];
    b = IconButton {};
    b.normalPicture = picturePath(normalPicture);
    b.hoverPicture = picturePath(hoverPicture);
    b.disabledPicture = picturePath(disabledPicture);
    b.label = boundedText(label);
    if (flyText) {
        // The toolkit's tip timing runs for windows with a tip text; the text shown is the button's.
        setTipText("__");
        b.flyText = boundedText(flyText);
    }
    b.id = id;
    b.enabled = 1;
    b.separatorAfter = separatorAfter;
    ++m_count;
    return 1;
}

int IconToolBar::addButton(int32_t id, const char* normalPicture, const char* hoverPicture, const char* disabledPicture, int,
                           const char* label, const char* flyText)
{
    return addButton(id, normalPicture, hoverPicture, 0, disabledPicture, 0, 0, label, flyText);
}

int IconToolBar::removeButton(int32_t id)
{
    for (int i = 0; i < m_count; ++i) {
        if (m_buttons[size_t(i)].id != id)
            continue;
        // Closes the gap and keeps the order: removing place 1 of 4 moves places 2 and 3 down by
        // one, and slot 3 is reset.
        for (int k = i; k + 1 < m_count; ++k)
            m_buttons[size_t(k)] = std::move(m_buttons[size_t(k + 1)]);
        --m_count;
        m_buttons[size_t(m_count)] = IconButton {};
        // Indexes into the row are stale now.
        m_hoverIndex = -1;
        m_tipIndex = -1;
        // The press itself goes on, capture included, until the button is released. With the index
        // at -1 that release posts nothing.
        if (m_pressing)
            m_pressedIndex = m_pressedOverIndex = -1;
        return 1;
    }
    return 0;
}

int IconToolBar::enableButton(int32_t id)
{
    for (int i = 0; i < m_count; ++i)
        if (m_buttons[size_t(i)].id == id) {
            m_buttons[size_t(i)].enabled = 1;
            return 1;
        }
    return 0;
}

int IconToolBar::disableButton(int32_t id)
{
    for (int i = 0; i < m_count; ++i)
        if (m_buttons[size_t(i)].id == id) {
            // buttonAt() skips the button from now on, so disabling it in the middle of a press
            // also stops the release from posting.
            m_buttons[size_t(i)].enabled = 0;
            return 1;
        }
    return 0;
}

int IconToolBar::getButton(int place, IconButton& out) const
{
    if (place < 0 || place >= m_count)
        return 0;
    out = m_buttons[size_t(place)];
    return 1;
}

void IconToolBar::setButtonSize(int width, int height)
{
    // The next placeRect() call uses the new size, so hit tests and drawing change together.
    m_buttonWidth = width;
    m_buttonHeight = height;
}

Rect IconToolBar::placeRect(int place)
{
    Rect c;
    getClientRect(c);
    // The row sits 5 below the vertical centre: a client height of 60 and buttons 32 high give 30
    // - 16 + 5 = 19.
    const double top = (c.bottom - c.top) / 2 - m_buttonHeight / 2.0 + 5;
    // Integer halves and truncation put the row on a whole pixel. Three buttons 25 wide in a
    // client area from 0 to 200 give half = 37 and startX = 63, so place 2 starts at 113.
    const int half = (m_buttonWidth * m_count) / 2;
    const int startX = int(std::trunc(c.left + (c.right - c.left) / 2 - half));
    const double left = startX + place * m_buttonWidth;
    return Rect { left, left + m_buttonWidth, top, top + m_buttonHeight };
}

int IconToolBar::buttonRect(int32_t id, Rect& out)
{
    for (int i = 0; i < m_count; ++i)
        if (m_buttons[size_t(i)].id == id) {
            out = placeRect(i);
            return 1;
        }
    return 0;
}

int IconToolBar::buttonAt(int x, int y)
{
    for (int i = 0; i < m_count; ++i)
        if (placeRect(i).contains(x, y))
            return m_buttons[size_t(i)].enabled ? i : -1;
    return -1;
}

int IconToolBar::onLButtonDown(int32_t, int x, int y)
{
    if (m_pressing)
        return 1;
    const int place = buttonAt(x, y);
    // A press beside the buttons or on a disabled one starts nothing and takes no capture, so the
    // matching release is ignored too.
    if (place >= 0) {
        m_pressedIndex = m_pressedOverIndex = place;
        m_pressing = 1;
        captureMouse();
    }
    return 1;
}

int IconToolBar::onMouseMove(int32_t, int x, int y)
{
    if (!m_pressing)
        return 1;
    double lx = x;
    double ly = y;
    // While the bar holds the capture the points come in main-window coordinates.
    screenToClient(this, lx, ly);
    // Only the pressed button can show as pressed: with 2 pressed, moving over 3 gives -1, and
    // moving back gives 2 again.
    m_pressedOverIndex = buttonAt(int(lx), int(ly)) == m_pressedIndex ? m_pressedIndex : -1;
    return 1;
}

int IconToolBar::onLButtonUp(int32_t, int x, int y)
{
    if (!m_pressing)
        return 1;
    m_pressing = 0;
    releaseMouse();
    double lx = x;
    double ly = y;
    screenToClient(this, lx, ly);
    // The test for >= 0 is needed: if the button was removed during the press, the index is -1 and
    // would equal the -1 that buttonAt() returns off the buttons, and the array would be read at
    // -1.
    if (m_pressedIndex >= 0 && buttonAt(int(lx), int(ly)) == m_pressedIndex) {
        Message m;
        m.set(msg::Notify, m_buttons[size_t(m_pressedIndex)].id, 0, this);
        postRecordTo(parent(), m);
    }
    m_pressedOverIndex = m_pressedIndex = -1;
    return 1;
}

int IconToolBar::mouseHook(int type, int32_t, int x, int y)
{
    if (type != hookType::MouseMove || m_pressing || WindowManager::mouseCapture())
        return 0;
    // Worked out afresh at each move that gets here, so hover ends when the pointer leaves the bar
    // or another window covers it.
    m_hoverIndex = -1;
    if (!anyForm() && WindowManager::windowAt(x, y) == this) {
        double lx = x;
        double ly = y;
        screenToClient(this, lx, ly);
        m_hoverIndex = buttonAt(int(lx), int(ly));
    }
    return 0;
}

void IconToolBar::showButtonTip(int flag)
{
    // With no tip text to show, flag 0 (the pointer moved) hides the current tip, while flag 1 (a
    // tip is due) leaves the window's tip alone.
    if (m_hoverIndex < 0 || m_buttons[size_t(m_hoverIndex)].flyText.empty()) {
        if (!flag)
            hideTip();
        m_tipIndex = -1;
        return;
    }
    m_tipIndex = m_hoverIndex;
    const IconButton& b = m_buttons[size_t(m_hoverIndex)];
    setTipText(b.flyText.c_str());
    Rect r = placeRect(m_hoverIndex);
    // Changes the rectangle to screen coordinates first, since the tip is placed 10 below the
    // button's bottom edge on the screen.
    clientToScreenRect(this, r);
    showTip(b.flyText.c_str(), int(r.left), int(r.bottom + 10), flag);
}

void IconToolBar::showTipAt(int, int) { showButtonTip(1); }

void IconToolBar::onTipMouseMove(int, int)
{
    // Compares with the index mouseHook() last stored, so the tip is redone only when the pointer
    // has changed buttons.
    if (m_tipIndex == m_hoverIndex)
        return;
    showButtonTip(0);
}

void IconToolBar::draw()
{
    Rect c;
    getClientRect(c);
    if (m_style.frameOn)
        frameRect(c, m_style.frameColour.r, m_style.frameColour.g, m_style.frameColour.b, m_style.frameColour.a);
    // Either flag hides the buttons; the frame above is drawn all the same.
    if (!m_buttonsShown || !m_buttonsOn)
        return;
    for (int i = 0; i < m_count; ++i) {
        int state = 0;
        // During a press hover is ignored, so no other button lights up while the mouse is held.
        if (m_pressing)
            state = i == m_pressedOverIndex ? 2 : 0;
        else
            state = i == m_hoverIndex ? 1 : 0;
        drawButton(placeRect(i), i, state);
    }
}

void IconToolBar::drawPicture(const std::string& file, const Rect& r)
{
    if (file.empty())
        return;
    Painter& p = painter();
    const PictureHandle handle = p.loadPicture(file);
    // A picture that cannot be loaded leaves its place empty; the label and separator are drawn by
    // the caller regardless.
    if (!handle)
        return;
    Rect s = r;
    clientToScreenRect(this, s);
    const Rgba tint = toolkitLook().w2d_color_tbar_icon;
    // Blended at full alpha: the icons' transparent pixels keep the bar behind them.
    p.picture(s, handle, tint.r / 255.0, tint.g / 255.0, tint.b / 255.0, 255);
}

void IconToolBar::drawButton(const Rect& r, int place, int state)
{
    const IconButton& b = m_buttons[size_t(place)];
    if (b.separatorAfter) {
        const Rgba k = m_style.separatorColour;
        // Draws a dashed line, 2 long every 4, with a margin of 4 at both ends. A button from 0 to
        // 32 gets six dashes, starting at 4, 8, 12, 16, 20 and 24.
        for (double y = r.top + 4; y < r.bottom - 4; y += 4)
            drawLine(r.right, y, r.right, y + 2, k.r, k.g, k.b, k.a);
    }
    if (!b.label.empty()) {
        setFont(m_style.fontId, m_style.fontWeight);
        Rect t = r;
        t.bottom -= 5;
        setColors(m_style.textColour.r, m_style.textColour.g, m_style.textColour.b, 255);
        drawText(t, b.label.c_str(), -1, textAlign::CenterX | textAlign::Bottom);
        if (m_style.textShadow) {
            Rect s { t.left + 1, t.right + 1, t.top + 1, t.bottom + 1 };
            setColors(m_style.shadowColour.r, m_style.shadowColour.g, m_style.shadowColour.b, 255);
            drawText(s, b.label.c_str(), -1, textAlign::CenterX | textAlign::Bottom);
        }
    }
    // Moves every edge outwards, so a button 32 wide drawn with grown(2) becomes 36 wide around
    // the same centre.
    auto grown = [&](double by) { return Rect { r.left - by, r.right + by, r.top - by, r.bottom + by }; };
    // Comes before the state tests, so a disabled button keeps its own face whatever state is
    // passed.
    if (!b.enabled) {
        drawPicture(b.disabledPicture, r);
    } else if (state == 1) {
        // Without a hover picture the normal one stands in and grows by 3 instead of 2, so the
        // hover still shows.
        if (!b.hoverPicture.empty())
            drawPicture(b.hoverPicture, grown(2));
        else
            drawPicture(b.normalPicture, grown(3));
    } else if (state == 2) {
        // The pressed face is the hover picture at its normal size, moved 1 right and down;
        // without one, the normal picture stays in place.
        if (!b.hoverPicture.empty())
            drawPicture(b.hoverPicture, Rect { r.left + 1, r.right + 1, r.top + 1, r.bottom + 1 });
        else
            drawPicture(b.normalPicture, r);
    } else {
        drawPicture(b.normalPicture, r);
    }
}

} // namespace kelvra
