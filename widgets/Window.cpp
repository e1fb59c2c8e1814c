/*
 * Gives the base behaviour of toolkit windows: default event answers, placement, frame drawing,
 * fly tips and message sending. m_rect is kept in main-window coordinates; move converts from the
 * parent's client area, while setRect takes a finished rectangle. The border and caption bits of
 * m_style decide how far client coordinates are shifted and which frame parts are drawn.
 * WindowManager keeps the registration, focus, capture, drag and message queue that these methods
 * rely on. Changes to rectangle, visibility, enabled state or caption request a new frame.
 */
#include "widgets/Window.h"

#include "platform/gui/FrameDemand.h"
#include "widgets/GroupBox.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "core/Utf8.h"
#include "widgets/WindowManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace kelvra {

Window::Window()
{
    const Rgba& c = toolkitLook().w2d_color_def_fonts;
    m_color.r = c.r;
    m_color.g = c.g;
    m_color.b = c.b;
    // Selects the font in the shared toolkit fonts too, so constructing a window changes the
    // current font for whatever draws next.
    setDefaultFont();
    resetTextClip();
}

// The list is emptied before the loop, so a box that calls removeGroupBox from ownerGone does not
// disturb the iteration. The tip is owned by this window and goes with it.
Window::~Window()
{
    // Group boxes that outlive their owner draw nothing more.
    for (GroupBox* box : std::exchange(m_groupBoxes, {}))
        box->ownerGone();
    hideTip();
    Window::destroy(m_serial);
}

int Window::destroy(int64_t serial) { return WindowManager::unregisterWindow(serial); }

// Defaults for derived windows to override: the mouse handlers answer 1, the key, timer, message
// and layout handlers 0.
int Window::onLButtonDown(int32_t, int, int) { return 1; }
int Window::onLButtonDblClk(int32_t, int, int) { return 1; }
int Window::onLButtonUp(int32_t, int, int) { return 1; }
int Window::onRButtonDown(int32_t, int, int) { return 1; }
int Window::onRButtonUp(int32_t, int, int) { return 1; }
int Window::onMouseMove(int32_t, int, int) { return 1; }
int Window::onMouseWheel(int32_t, int, int, int) { return 1; }
int Window::onSetCursor() { return NoCursorChosen; }
int Window::onKeyDown(int, int32_t) { return 0; }
int Window::onKeyUp(int, int32_t) { return 0; }
int Window::onChar(uint32_t, int32_t) { return 0; }
int Window::onTimer() { return 0; }
int Window::onMessage(const Message&) { return 0; }
int Window::onLayout() { return 0; }
int Window::onInitialUpdate() { return 0; }
int Window::onDestroy() { return 0; }

// Remembers where inside the window the caption was gripped, so that it keeps its place under the
// cursor. Gripped at x 130 with the left edge at 100, the offset is 30, and a cursor at 200 later
// puts the left edge at 170. If the drag is refused, the old offsets stay.
int Window::onCaptionLButtonDown(int32_t, int x, int y)
{
    if (!WindowManager::beginDrag(this))
        return 0;
    m_dragOffsetX = x - m_rect.left;
    m_dragOffsetY = y - m_rect.top;
    return 1;
}

int Window::onCaptionLButtonUp(int32_t, int, int)
{
    WindowManager::endDrag();
    return 1;
}

int Window::onCaptionRButtonDown(int32_t, int, int) { return 1; }
int Window::onCaptionRButtonUp(int32_t, int, int) { return 1; }

int Window::onCaptionMouseMove(int32_t, int, int)
{
    if (!WindowManager::dragCapture())
        return 1;
    int x;
    int y;
    // The position comes from the platform, not from the handler's arguments, which are ignored.
    toolkitPlatform().cursorPos(x, y);
    const Rect m = toolkitPlatform().clientRect();
    const double w = m_rect.width();
    const double h = m_rect.height();
    // With a 20-high caption and a 1024 x 768 client area, the top stays within -10..758 and the
    // left edge does not pass 1014; a window 200 wide can go left to -190.
    const int halfCaption = captionSize() / 2;
    Rect r;
    r.left = x - m_dragOffsetX;
    r.top = y - m_dragOffsetY;
    r.right = r.left + w;
    r.bottom = r.top + h;
    // Keep 10 pixels on screen sideways and the caption within reach vertically.
    if (r.right < 10) {
        r.right = 10;
        r.left = 10 - w;
    }
    if (r.top < -halfCaption)
        r.top = -halfCaption;
    if (m.bottom - halfCaption < r.top)
        r.top = m.bottom - halfCaption;
    if (m.right - 10 < r.left)
        r.left = m.right - 10;
    // The limits above may have moved only left or top, so the far edges are worked out again to
    // keep the size.
    r.right = r.left + w;
    r.bottom = r.top + h;
    // setRect and not move, because r is already in main-window coordinates and move would add the
    // parent's position again.
    setRect(r);
    return 1;
}

int Window::onCaptionMouseWheel(int32_t, int, int, int) { return 1; }
int Window::onSetFocus(Window*) { return 0; }
int Window::onKillFocus(Window*) { return 0; }

// The fields are filled before move runs, since move reads m_parent and, through toScreen, the
// border and caption bits of m_style. Without a parent, or with a zero width or height, x and y
// are stored unconverted. Registration comes last and its result is returned.
int Window::create(Window* parent, int32_t id, const char* caption, int32_t kind, uint32_t style, double x, double y, double w, double h)
{
    m_parent = parent;
    m_id = id;
    m_kind = kind;
    m_style = style;
    m_visible = 1;
    m_enabled = 1;
    setCaption(caption);
    m_rect = Rect { x, x + w, y, y + h };
    if (parent && w != 0 && h != 0)
        move(x, y, w, h);
    setDefaultColors();
    setDefaultFont();
    m_registered = WindowManager::registerWindow(this);
    return m_registered;
}

void Window::onFrame() { }

void Window::drawBackground()
{
    Rect client;
    getClientRect(client);
    const Rgba& c = toolkitLook().w2d_color_background;
    fillRect(client, c.r, c.g, c.b, c.a);
}

void Window::draw() { }
int Window::onAppEvent(const Message&) { return 0; }
int Window::isAnimating() { return m_animState; }
void Window::stopAnimation() { m_animState = 0; }

// Resets both alphas and takes the focus. A speed of -1 means the theme's speed for the kind; any
// other value is used as given.
int Window::startAnimation(int kind, double speed)
{
    m_animState = 1;
    m_animFillAlpha = 0;
    m_animLineAlpha = 0;
    m_animKind = kind;
    if (speed == -1) {
        const ToolkitLook& look = toolkitLook();
        switch (kind) {
        case 2: speed = look.w2d_window_show_animation_speed_down; break;
        case 3: speed = look.w2d_window_show_animation_speed_up; break;
        case 4: speed = look.w2d_window_show_animation_speed_left; break;
        case 5: speed = look.w2d_window_show_animation_speed_right; break;
        case 6: speed = look.w2d_window_show_menu_animation_speed; break;
        case 7: speed = look.w2d_window_show_animation_speed_blend; break;
        default: speed = look.w2d_window_show_animation_speed_center; break;
        }
    }
    m_animSpeed = speed;
    setFocus(this);
    return 1;
}

int Window::keyHook(int, uint32_t, int32_t) { return 0; }
int Window::mouseHook(int, int32_t, int, int) { return 0; }
void Window::onParentResize(int, int) { }

// Writes the flag straight into the children that nextChild yields, without calling their show, so
// a child hidden on its own becomes visible again with its parent. Layout is marked undone even if
// the flag did not change; only a change of this window's flag requests a frame.
void Window::show(int flag)
{
    if (m_visible != flag)
        frameDemand::request();
    int64_t cursor = WindowManager::NoSerial;
    while (Window* child = WindowManager::nextChild(this, cursor)) {
        child->m_visible = flag;
        child->m_layoutDone = 0;
    }
    m_visible = flag;
    m_layoutDone = 0;
}

// Overwrites the children's own state: one disabled separately is enabled again when the parent
// is.
void Window::enable(int flag)
{
    if (m_enabled != flag)
        frameDemand::request();
    int64_t cursor = WindowManager::NoSerial;
    while (Window* child = WindowManager::nextChild(this, cursor))
        child->m_enabled = flag;
    m_enabled = flag;
}

void Window::setColors(int red, int green, int blue, int alpha) { m_color = Rgba { red, green, blue, alpha }; }

void Window::setDefaultColors()
{
    const Rgba& c = toolkitLook().w2d_color_def_fonts;
    m_color.r = c.r;
    m_color.g = c.g;
    m_color.b = c.b;
}

int Window::setRect(const Rect& r)
{
    // A window that moves or grows (a rolling tip, a sliding bar) asks for the frame that shows it.
    if (!(m_rect == r))
        frameDemand::request();
    m_rect = r;
    return onLayout();
}

// Takes coordinates relative to the parent's client area. With a borderless parent at (100, 50)
// and a caption of 20, a plain child at (10, 10) lands at (110, 80): 10 + 20 for the caption, then
// + 50. Unlike setRect it does not call onLayout.
int Window::move(double x, double y, double w, double h)
{
    Rect r { x, x + w, y, y + h };
    if (m_parent) {
        const int pb = m_parent->borderSize();
        const int pc = m_parent->captionSize();
        r.left += pb;
        r.right += pb;
        r.top += pb + pc;
        r.bottom += pb + pc;
        clientToScreenRect(m_parent, r);
    }
    if (!(m_rect == r))
        frameDemand::request();
    m_rect = r;
    int64_t cursor = WindowManager::NoSerial;
    // One step of the walk is enough to learn whether there is a child; only then is the layout
    // marked undone.
    if (WindowManager::nextChild(this, cursor))
        m_layoutDone = 0;
    int cx;
    int cy;
    toolkitPlatform().cursorPos(cx, cy);
    // The window may have moved under a resting cursor, so the cursor shape is chosen again
    // without waiting for a mouse move.
    if (m_rect.contains(cx, cy))
        return onSetCursor();
    return 0;
}

void Window::setTipText(const char* text)
{
    // Null also closes an open tip. A new text leaves an open one as it is and is used the next
    // time a tip is shown.
    if (!text) {
        hideTip();
        m_tipText.clear();
        return;
    }
    std::string_view t(text);
    m_tipText.assign(t.substr(0, utf8::cutLength(t, TipTextMax)));
}

// Ignores the cursor position and places the tip 10 below the window's lower left corner.
void Window::showTipAt(int, int) { showTip(m_tipText.c_str(), int(m_rect.left), int(m_rect.bottom + 10), 1); }
void Window::onTipMouseMove(int, int) { }

// Meant to be called repeatedly: m_tipRestCount counts the calls with the cursor over this window,
// and leaving it or a mouse capture starts the count again. Returns 1 only while the cursor is on
// the open tip and still inside this window's rectangle.
int Window::checkTip()
{
    if (m_tipText.empty())
        return 0;
    int x;
    int y;
    toolkitPlatform().cursorPos(x, y);
    Window* q = WindowManager::windowAt(x, y);
    if (m_flyTip) {
        // A tip overlapping its window becomes the window under the cursor. Without this case that
        // would count as leaving, and the tip would close under the cursor.
        if (q == m_flyTip && m_rect.contains(x, y))
            return 1;
        if (!q || q != this || WindowManager::mouseCapture()) {
            m_tipRestCount = 0;
            hideTip();
        }
        if (x != m_lastCursorX || y != m_lastCursorY) {
            m_lastCursorX = x;
            m_lastCursorY = y;
            onTipMouseMove(x, y);
        }
        return 0;
    }
    if (q != this || WindowManager::mouseCapture()) {
        m_tipRestCount = 0;
        return 0;
    }
    // With a show time of 2, calls one and two stop here and the third goes on. If the cursor is
    // at a new pixel, that call only stores it, and the tip appears on the sixth call if the
    // cursor has not moved by then.
    if (++m_tipRestCount <= toolkitLook().w2d_flytip_show_time)
        return 0;
    m_tipRestCount = 0;
    // Shown only when the cursor stood at the same pixel at two such checks.
    if (x == m_lastCursorX && y == m_lastCursorY) {
        showTipAt(x, y);
    } else {
        m_lastCursorX = x;
        m_lastCursorY = y;
    }
    return 0;
}

int Window::keepsSceneHover() { return 0; }

namespace {
// A function-local static is built on first use, so a factory can be set even during static
// initialisation.
FlyTipFactory& tipFactory()
{
    static FlyTipFactory factory;
    return factory;
}
} // namespace

void setFlyTipFactory(FlyTipFactory factory) { tipFactory() = std::move(factory); }

// The old tip goes first, even when no factory is set and no new one appears. The window made by
// the factory belongs to this one, and hideTip deletes it.
void Window::showTip(const char* text, int x, int y, int roll)
{
    hideTip();
    if (!tipFactory())
        return;
    Rect r;
    tipRect(text, x, y, r);
    m_flyTip = tipFactory()(text ? text : "", r, roll != 0);
}

// Width is the widest line plus two 'W' advances, height one character height per line plus one
// more. With the fixed 7 x 14 font, "ab\ncde" gives 21 + 14 = 35 by 28 + 14 = 42, since the line
// feed counts as a space. The tip font stays selected afterwards.
void Window::tipRect(const char* text, int x, int y, Rect& out) const
{
    const ToolkitLook& look = toolkitLook();
    ToolkitFonts& fonts = toolkitFonts();
    fonts.select(look.FLY_FS, look.FLY_FW);
    const double h = fonts.charHeight();
    double height = 2 * h;
    double line = 0;
    double widest = 0;
    std::string_view t(text ? text : "");
    size_t i = 0;
    while (i < t.size()) {
        const uint32_t cp = utf8::decode(t, i);
        line += fonts.charWidth(cp == '\n' ? ' ' : cp);
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0;
            height += h;
        }
    }
    widest = std::max(widest, line);
    const double width = 2 * fonts.charWidth('W') + widest;
    Rect r { double(x), x + width, double(y), y + height };
    const Rect m = toolkitPlatform().clientRect();
    // The right and bottom limits come before left and top, so a tip larger than the client area
    // keeps its upper left corner visible. At x 1000, a tip 35 wide in a 1024-wide area moves to
    // 989.
    if (r.right > m.right) {
        r.right = m.right;
        r.left = r.right - width;
    }
    if (r.left < 0) {
        r.left = 0;
        r.right = width;
    }
    if (r.bottom > m.bottom) {
        r.bottom = m.bottom;
        r.top = r.bottom - height;
    }
    if (r.top < 0) {
        r.top = 0;
        r.bottom = height;
    }
    out = r;
}

void Window::hideTip()
{
    Window* tip = m_flyTip;
    // Cleared before the delete, so code reached from the tip's destructor finds no tip here.
    // Deleting null does nothing, so a call without a tip is harmless.
    m_flyTip = nullptr;
    delete tip;
}

void Window::drawFrame()
{
    if (m_style & windowStyle::Border)
        drawBorder();
    if (m_style & windowStyle::Caption)
        drawCaption();
    if (m_style & windowStyle::FrameSlot54)
        frameSlot54();
    if (m_style & windowStyle::FrameSlot55)
        frameSlot55();
    // Buttons are left out here even if their style has the Shadow bit.
    if ((m_style & windowStyle::Shadow) && m_kind != windowKind::Button)
        drawShadow();
}

void Window::drawShadow()
{
    Painter& p = painter();
    const double l = std::trunc(m_rect.left);
    const double r = std::trunc(m_rect.right);
    const double t = std::trunc(m_rect.top);
    const double b = std::trunc(m_rect.bottom);
    int alpha = 60;
    // Seven vertical lines to the right of the window, fading from alpha 60 to 18 and each
    // reaching one further down than the last.
    for (int i = 0; i < 7; ++i, alpha -= 7) {
        const double x = r + 1 + i;
        p.line(x, t + 12, x, b + i, Rgba { 0, 0, 0, alpha });
    }
    alpha = 60;
    // The alpha ends this loop before the distance does: 60 - 7 * 8 = 4 is the last value not
    // below 0, which makes nine lines.
    for (int i = 0; b + 1 + i < b + 18 && alpha >= 0; ++i, alpha -= 7) {
        const double y = b + 1 + i;
        p.line(l + 10, y, r + 1 + i, y, Rgba { 0, 0, 0, alpha });
    }
}

void Window::drawLayer51() { }

void Window::drawBorder()
{
    Painter& p = painter();
    const ToolkitLook& look = toolkitLook();
    const Rect& r = m_rect;
    p.line(r.left, r.top, r.right, r.top, look.w2d_color_border_left_top);
    p.line(r.left, r.top, r.left, r.bottom, look.w2d_color_border_left_top);
    p.line(r.right, r.top, r.right, r.bottom, look.w2d_color_border_right_bottom);
    p.line(r.left, r.bottom, r.right, r.bottom, look.w2d_color_border_right_bottom);
}

void Window::drawCaption()
{
    Painter& p = painter();
    const ToolkitLook& look = toolkitLook();
    const Rect& r = m_rect;
    const double b = look.w2d_border_size;
    const double l = r.left + b;
    const double t = r.top + b;
    const double cb = t + look.w2d_caption_size;
    // The strip first, the title over it: smoothed glyph edges blend with the strip. Printed
    // before the strip (and kept by depth), the edges would blend with whatever lay there
    // before and ring every letter in it, so the title looked printed twice.
    const Rgba& c = look.w2d_color_caption;
    // With t at 100 and a caption of 20, the strip ends at 120 and is split at 110.
    const double mid = t + (cb - t) / 2;
    p.fillRect(Rect { l, r.right, mid, cb }, c);
    const int k = look.captionHighlight;
    // Skipped if a channel would pass 255, since limiting one channel alone would shift the hue.
    if (c.r + k <= 255 && c.g + k <= 255 && c.b + k <= 255)
        p.fillRect(Rect { l, r.right, t, mid }, Rgba { c.r + k, c.g + k, c.b + k, c.a });
    if (!m_caption.empty()) {
        ToolkitFonts& fonts = toolkitFonts();
        // The font selection is shared by all drawing, so it is saved here and restored after the
        // title.
        const int oldSize = fonts.sizeClass();
        const int oldWeight = fonts.weight();
        fonts.select(look.CAPRION_FS, look.CAPRION_FW);
        const Rgba& tc = look.w2d_color_caption_fonts;
        // Truncated to whole coordinates; with t at 100 and a caption of 20, y is 100 + 13.33, so
        // 113.
        p.text(std::trunc(l + 5), std::trunc(t + (cb - t) / 1.5), m_caption, Rgba { tc.r, tc.g, tc.b, -1 }, TextDepth::Overlay);
        fonts.select(oldSize, oldWeight);
    }
}

void Window::frameSlot54() { }
void Window::frameSlot55() { }

// Covers the whole window rectangle, frame included, whereas drawBackground works from the client
// rectangle.
void Window::fillBackground()
{
    const Rgba& c = toolkitLook().w2d_fill_color;
    painter().fillRect(m_rect, Rgba { c.r, c.g, c.b, -1 });
}

// Null gives an empty caption. The text is cut to at most CaptionMax bytes, and a frame is
// requested even if it is the same as before.
void Window::setCaption(const char* text)
{
    std::string_view t(text ? text : "");
    m_caption.assign(t.substr(0, utf8::cutLength(t, CaptionMax)));
    frameDemand::request();
}

// The result is relative to the window, not the screen. The caption comes off the bottom alone,
// because toScreen adds its height to y: 200 x 100 with a border of 2 and a caption of 20 gives
// left 2, right 198, top 2, bottom 78.
void Window::getClientRect(Rect& out) const
{
    const int b = borderSize();
    out = Rect { 0, m_rect.width(), 0, m_rect.height() };
    if (m_style & windowStyle::Border) {
        out.left += b;
        out.right -= b;
        out.top += b;
        out.bottom -= b;
    }
    if (m_style & windowStyle::Caption)
        out.bottom -= captionSize();
}

// Stores the font for this window and also makes it current for everyone. Another window's call
// replaces the current one, so drawing code must select its own again.
void Window::setFont(int sizeClass, int weight)
{
    m_fontSize = sizeClass;
    m_fontWeight = weight;
    toolkitFonts().select(sizeClass, weight);
}

void Window::getFont(int& sizeClass, int& weight) const
{
    sizeClass = m_fontSize;
    weight = m_fontWeight;
}

void Window::setDefaultFont() { setFont(1, 400); }

void Window::getColors(int& red, int& green, int& blue, int& alpha) const
{
    red = m_color.r;
    green = m_color.g;
    blue = m_color.b;
    alpha = m_color.a;
}

int Window::setFocus(Window* window)
{
    // Null means this window, so the call cannot be used to clear the focus.
    WindowManager::setFocus(window ? window : this);
    return 1;
}

int Window::captureMouse() { return WindowManager::setMouseCapture(this); }
int Window::releaseMouse() { return WindowManager::releaseMouseCapture(); }

// The list only borrows the boxes, so a box must be removed before it is destroyed; the destructor
// still calls those left in it. Duplicates are not checked, and removeGroupBox erases every entry
// of the box.
int Window::addGroupBox(GroupBox* box)
{
    if (!box || m_groupBoxes.size() >= GroupBoxMax)
        return 0;
    m_groupBoxes.push_back(box);
    return 1;
}

void Window::removeGroupBox(GroupBox* box) { std::erase(m_groupBoxes, box); }

int Window::borderSize() const { return (m_style & windowStyle::Border) ? toolkitLook().w2d_border_size : 0; }
int Window::captionSize() const { return (m_style & windowStyle::Caption) ? toolkitLook().w2d_caption_size : 0; }

// The origin comes from ref, or from this window when ref is null, but the border and caption
// sizes are those of this window. Fractions are cut before the sizes are added: 10.5 + 4.2 becomes
// 14, then the border.
void Window::toScreen(const Window* ref, double& x, double& y) const
{
    const Rect& r = (ref ? ref : this)->m_rect;
    const int b = borderSize();
    x = std::trunc(r.left + x) + b;
    y = std::trunc(r.top + y) + b + captionSize();
}

void Window::toScreen2(const Window* ref, double& x1, double& y1, double& x2, double& y2) const
{
    toScreen(ref, x1, y1);
    toScreen(ref, x2, y2);
}

void Window::clientToScreenRect(const Window* ref, Rect& r) const { toScreen2(ref, r.left, r.top, r.right, r.bottom); }

void Window::screenToClient(const Window* ref, double& x, double& y) const
{
    const Rect& r = (ref ? ref : this)->m_rect;
    const int b = borderSize();
    x = std::trunc(x - r.left) + b;
    y = std::trunc(y - r.top) + b + captionSize();
}

void Window::toClient2(const Window* ref, double& x1, double& y1, double& x2, double& y2) const
{
    screenToClient(ref, x1, y1);
    screenToClient(ref, x2, y2);
}

void Window::screenToClientRect(const Window* ref, Rect& r) const { toClient2(ref, r.left, r.top, r.right, r.bottom); }

// ---- Messages ----

namespace {
// Runs the handler before returning and passes its answer back; a null target goes to appMessage
// instead.
int deliverNow(Window* target, int32_t category, intptr_t p1, intptr_t p2, intptr_t p3)
{
    Message m;
    m.setAll(category, p1, p2, p3, nullptr);
    if (!target)
        return appMessage(m);
    return target->onMessage(m);
}
} // namespace

int Window::sendTo(Window* target, int32_t category, intptr_t p1, intptr_t p2) { return deliverNow(target, category, p1, p2, 0); }
int Window::send(int32_t category, intptr_t p1, intptr_t p2) { return deliverNow(this, category, p1, p2, 0); }
int Window::sendMessage(Window* target, int32_t category, intptr_t p1, intptr_t p2, intptr_t p3) { return deliverNow(target, category, p1, p2, p3); }
int Window::sendFull(int32_t category, intptr_t p1, intptr_t p2, intptr_t p3) { return deliverNow(this, category, p1, p2, p3); }
// The record variants build a new message from the category and parameters alone. Without "Full"
// in the name, p3 arrives as 0.
int Window::sendRecordTo(Window* target, const Message& m) { return deliverNow(target, m.category, m.p1, m.p2, 0); }
int Window::sendRecord(const Message& m) { return deliverNow(this, m.category, m.p1, m.p2, 0); }
int Window::sendRecordFullTo(Window* target, const Message& m) { return deliverNow(target, m.category, m.p1, m.p2, m.p3); }
int Window::sendRecordFull(const Message& m) { return deliverNow(this, m.category, m.p1, m.p2, m.p3); }

int Window::postSelf(Message& message)
{
    // Changes the caller's own record, which is why this one takes a reference that is not const;
    // postRecord leaves p3 as it is.
    message.p3 = 0;
    return WindowManager::post(this, message);
}

int Window::postRecordTo(Window* target, Message& message)
{
    message.p3 = 0;
    return WindowManager::post(target, message);
}

int Window::postRecord(const Message& message) { return WindowManager::post(this, message); }
int Window::postRecordFullTo(Window* target, const Message& message) { return WindowManager::post(target, message); }

namespace {
// Hands the message to WindowManager::post instead of calling the handler here, so the result is
// that of posting and not the handler's answer.
int postValues(Window* target, int32_t category, intptr_t p1, intptr_t p2, intptr_t p3)
{
    Message m;
    m.setAll(category, p1, p2, p3, nullptr);
    return WindowManager::post(target, m);
}
} // namespace

// post and postTo send p3 as 0; postFull and postMessageTo carry it.
int Window::post(int32_t category, intptr_t p1, intptr_t p2) { return postValues(this, category, p1, p2, 0); }
int Window::postTo(Window* target, int32_t category, intptr_t p1, intptr_t p2) { return postValues(target, category, p1, p2, 0); }
int Window::postFull(int32_t category, intptr_t p1, intptr_t p2, intptr_t p3) { return postValues(this, category, p1, p2, p3); }
int Window::postMessageTo(Window* target, int32_t category, intptr_t p1, intptr_t p2, intptr_t p3) { return postValues(target, category, p1, p2, p3); }

} // namespace kelvra
