/*
 * Turns mouse, key and frame-tick input into click notices for the parent window, and paints the
 * control in one of five looks picked from its style bits. The input handlers and onFrame share
 * m_state, m_mouseDown, m_keyDown and m_repeatCount, and draw turns these into a normal, hover,
 * pressed or disabled picture. A finished press goes through click, which updates the check state
 * before notifying, while the steps of a held arrow go to the parent directly. Colours and fonts
 * are copies of the toolkit look, so they have to be read again when the look changes.
 */
#include "widgets/controls/Button.h"

#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"

#include <cmath>

namespace kelvra {

namespace {

enum class Look { Push, Check, Arrow, Radio, Flat };

// A style with several bits takes the first match in this order: 0x82, Radio with CheckBox, gives
// Check. A style with none of the four bits, 0 included, is Flat.
Look lookOf(uint32_t style)
{
    if (style & buttonStyle::Push)
        return Look::Push;
    if (style & buttonStyle::CheckBox)
        return Look::Check;
    if (style & buttonStyle::Arrow)
        return Look::Arrow;
    if (style & buttonStyle::Radio)
        return Look::Radio;
    return Look::Flat;
}

// Keeps red, green and blue and replaces the look's own alpha by -1, the value the fills and lines
// below pass too.
Rgba opaque(Rgba c) { return Rgba { c.r, c.g, c.b, -1 }; }

} // namespace

// The style is not known yet, so the general button colours are loaded; create adds the exceptions
// of the style.
Button::Button() { readLook(); }

void Button::readLook()
{
    const ToolkitLook& look = toolkitLook();
    m_textShadow = look.shadow_bt_txt;
    m_fontSize = look.BT_FS;
    m_fontWeight = look.BT_FW;
    m_faceColor = opaque(look.w2d_color_button_back_normal);
    m_normal = { opaque(look.w2d_color_button_text_normal), opaque(look.w2d_color_button_text_normal_sh) };
    m_mouseOn = { opaque(look.w2d_color_button_text_mouseon), opaque(look.w2d_color_button_text_mouseon_sh) };
    m_down = { opaque(look.w2d_color_button_text_down), opaque(look.w2d_color_button_text_down_sh) };
    m_disabled = { opaque(look.w2d_color_button_text_disable), opaque(look.w2d_color_button_text_disable_sh) };
}

// Check and radio buttons have a label beside a mark but no text shadow, so the shadow slots carry
// their label colour. Has to run after readLook, which overwrites the same fields.
void Button::applyStyleLook()
{
    const Look l = lookOf(kindStyle());
    if (l != Look::Check && l != Look::Radio)
        return;
    const ToolkitLook& look = toolkitLook();
    const Rgba label = opaque(look.w2d_color_checkbox_text);
    m_normal.shadow = label;
    m_mouseOn.shadow = label;
    m_down.shadow = label;
    m_fontSize = look.BT_FS_checkbox;
    m_fontWeight = look.BT_FW_checkbox;
}

int Button::create(Window* parent, int32_t id, const char* caption, int32_t windowStyleBits, uint32_t buttonStyleBits, double x, double y, double w, double h)
{
    // Window::create is given only the window style here, so the button style is stored
    // separately; applyStyleLook reads it back through kindStyle().
    setKindStyle(buttonStyleBits);
    int ok = Window::create(parent, id, caption, windowKind::Button, uint32_t(windowStyleBits), x, y, w, h);
    applyStyleLook();
    return ok;
}

int Button::createButton(Window* parent, int32_t id, const char* caption, uint32_t buttonStyleBits, double x, double y, double w, double h)
{
    return create(parent, id, caption, int32_t(DefaultWindowStyle), buttonStyleBits, x, y, w, h);
}

int Button::createRadio(Window* parent, int32_t id, int32_t group, const char* caption, double x, double y, double w, double h)
{
    // Set before create, so the group number is in place once the button is among its parent's
    // children, where click compares it.
    m_radioGroup = group;
    return create(parent, id, caption, int32_t(DefaultWindowStyle), buttonStyle::Radio, x, y, w, h);
}

// A click moves the focus to the owner, not to the button. Without an owner the focus stays where
// it is.
void Button::focusOwner()
{
    if (owner())
        setFocus(owner());
}

bool Button::hasFocus() const { return WindowManager::focus() == this; }

int Button::onLButtonDown(int32_t, int, int)
{
    focusOwner();
    m_state = 2;
    m_mouseDown = 1;
    // A zero count lets the next frame tick step an arrow at once, and tells onLButtonUp that no
    // step has happened yet.
    m_repeatCount = 0;
    // The capture brings the release to this button even when the cursor has left it; otherwise
    // m_mouseDown could stay set.
    captureMouse();
    return 1;
}

int Button::onLButtonDblClk(int32_t, int, int)
{
    focusOwner();
    // Marks the second press of a double click as held, so that its release gives a click as well.
    m_mouseDown = 1;
    return 1;
}

int Button::onLButtonUp(int32_t, int, int)
{
    focusOwner();
    m_state = 0;
    // Both values are saved before the reset because the rest of the method decides by them. The
    // reset itself cannot wait until after click.
    const bool wasDown = m_mouseDown;
    const bool stepped = m_repeatCount > 0;
    m_mouseDown = 0;
    m_repeatCount = 0;
    // A release without a press on this button gives no click.
    if (!wasDown)
        return 1;
    releaseMouse();
    int x;
    int y;
    // The position passed in is ignored: the current cursor position is compared with rect(), and
    // a release outside cancels the click.
    toolkitPlatform().cursorPos(x, y);
    if (lookOf(kindStyle()) == Look::Arrow) {
        // An arrow steps while held, once a frame tick; a click quicker than a tick (a tap on
        // a touchpad) still steps once.
        if (!stepped && rect().contains(x, y)) {
            Message m;
            m.set(msg::Notify, id(), msg::Clicked, this);
            Window::sendRecordTo(parent(), m);
        }
        return 1;
    }
    if (rect().contains(x, y)) {
        Message m;
        m.set(msg::Notify, id(), msg::Clicked, this);
        // The parent may close and delete this button while it handles the click: nothing of
        // the button is touched afterwards.
        click(parent(), m);
    }
    return 1;
}

int Button::onKeyDown(int key, int32_t)
{
    if (key != vkey::Space && key != vkey::Return)
        return 1;
    // The first key-down only arms the button; its click comes in onKeyUp. Further key-downs of a
    // held key step an arrow: the first of them posts, the next five (counts 1 to 5) are silent,
    // and from count 6 on each one posts.
    if (!m_keyDown) {
        m_state = 2;
        m_keyDown = 1;
        m_repeatCount = 0;
    } else if (lookOf(kindStyle()) == Look::Arrow) {
        if (m_repeatCount == 0 || m_repeatCount > 5) {
            Message m;
            m.set(msg::Notify, id(), msg::Clicked, this);
            Window::postRecordTo(parent(), m);
        }
        ++m_repeatCount;
    }
    return 1;
}

int Button::onKeyUp(int key, int32_t)
{
    if (key != vkey::Space && key != vkey::Return)
        return 1;
    const bool wasDown = m_keyDown;
    // The key state is cleared before click, since the parent may delete the button while handling
    // it.
    m_keyDown = 0;
    m_repeatCount = 0;
    if (wasDown) {
        m_state = 0;
        Message m;
        m.set(msg::Notify, id(), msg::Clicked, this);
        click(parent(), m);
    }
    return 1;
}

int Button::onMessage(const Message& message)
{
    // readLook puts the general colours and font back, so the exceptions for check and radio
    // buttons have to be applied again.
    if (message.category == msg::Broadcast && message.p1 == 3) {
        readLook();
        applyStyleLook();
    }
    return 1;
}

// Changes the check state first and notifies afterwards, so the parent reads the new state from
// getCheck. Returns 0 without a notice if a radio button is already checked, otherwise the result
// of the send.
int Button::click(Window* target, const Message& message)
{
    if (lookOf(kindStyle()) == Look::Radio) {
        if (m_checked)
            return 0;
        // Unchecks the whole group, so that the flip below leaves just this button on. Radio
        // buttons with another group number keep their state.
        int64_t cursor = WindowManager::NoSerial;
        while (Window* sibling = WindowManager::nextChild(parent(), cursor)) {
            if (sibling->kind() != windowKind::Button || !(sibling->kindStyle() & buttonStyle::Radio))
                continue;
            auto* radio = static_cast<Button*>(sibling);
            if (radio->m_radioGroup == m_radioGroup)
                radio->m_checked = 0;
        }
    }
    // Push, arrow and flat buttons flip too, but their drawing does not read m_checked.
    m_checked = !m_checked;
    return Window::sendRecordTo(target, message);
}

void Button::onFrame()
{
    if (!m_frameTimer.tick())
        return;
    // While a control with another id holds the mouse, this button neither highlights nor repeats.
    Window* captured = WindowManager::mouseCapture();
    if (captured && captured->id() != id())
        return;
    // A held key keeps the pressed state from onKeyDown; the code below would replace it by 0 or
    // 1.
    if (m_keyDown)
        return;
    int x;
    int y;
    toolkitPlatform().cursorPos(x, y);
    // Dragging off a held button shows it released and pauses the stepping. m_mouseDown stays set,
    // so coming back resumes both.
    if (!rect().contains(x, y)) {
        m_state = 0;
        return;
    }
    // Another window lies over the button at this point; m_state is left as it was.
    if (WindowManager::windowAt(x, y) != this)
        return;
    m_state = 1;
    if (m_mouseDown) {
        // Same pacing as for keys, counted in timer ticks: a step on the first tick, none on the
        // next five, then one on each tick from the seventh.
        if (lookOf(kindStyle()) == Look::Arrow && (m_repeatCount == 0 || m_repeatCount > 5)) {
            Message m;
            m.set(msg::Notify, id(), msg::Clicked, this);
            Window::sendRecordTo(parent(), m);
        }
        ++m_repeatCount;
    }
}

void Button::draw()
{
    if (!isEnabled()) {
        drawDisabled();
        return;
    }
    if (m_state == 0) {
        if (hasFocus())
            drawFocus();
        drawNormal();
    } else if (m_state == 1 && !m_mouseDown) {
        if (hasFocus())
            drawFocus();
        drawHover();
    } else {
        // Reached with state 2, and with state 1 while the mouse button is held. A held button
        // whose cursor is outside has state 0 and is drawn normal above.
        drawPressed();
    }
}

Rect Button::clientRect() const
{
    Rect c;
    getClientRect(c);
    return c;
}

Rect Button::checkBoxRect() const
{
    // Rect takes left, right, top, bottom: the box is 20 wide and 18 high, whatever the size of
    // the control.
    const Rect c = clientRect();
    return Rect { c.left, c.left + 20, 3, 21 };
}

Rect Button::checkLabelRect() const
{
    // Starts one unit right of the box and is 19 high: for a client area at 0, 0 it begins at x 21
    // and covers y 3 to 22.
    const Rect c = clientRect();
    return Rect { c.left + 21, c.right, c.top + 3, c.top + 3 + 19 };
}

void Button::focusOutline(const Rect& r)
{
    const Rgba& c = toolkitLook().w2d_color_button_mouseon_frame;
    drawRoundRect(Rect { r.left + 1, r.right, r.top + 1, r.bottom }, 2, 0, c.r, c.g, c.b, c.a);
}

void Button::labelOutline()
{
    const Rect l = checkLabelRect();
    const Rgba& c = toolkitLook().w2d_color_checkbox_mouseon_frame;
    frameRect(Rect { l.left + 1, l.right, l.top + 1, l.bottom - 1 }, c.r, c.g, c.b, c.a);
}

// Look 0 normal, 1 hover, 2 pressed, 3 disabled.
void Button::drawLook(int look)
{
    const TextColors& colors = look == 0 ? m_normal : look == 1 ? m_mouseOn : look == 2 ? m_down : m_disabled;
    const Rect c = clientRect();
    switch (lookOf(kindStyle())) {
    case Look::Push:
        if (look == 2)
            focusOutline(c);
        drawFace(c, colors.text, colors.shadow, true, look == 2);
        break;
    case Look::Check:
    case Look::Radio: {
        // The pair serves as mark and label here. The disabled label is taken from the look
        // instead, because applyStyleLook does not touch m_disabled.
        Rgba mark = colors.text;
        Rgba label = colors.shadow;
        if (look == 2) {
            drawMouseOnFrame();
            focusOutline(checkBoxRect());
        } else if (look == 3) {
            label = opaque(toolkitLook().w2d_color_button_disabled_mark);
        }
        if (lookOf(kindStyle()) == Look::Check)
            drawCheckBox(c, mark, label, look == 2);
        else
            drawRadio(c, mark, label, look == 2);
        break;
    }
    case Look::Arrow:
        if (look == 2)
            focusOutline(c);
        drawArrowFace(c, colors.text, colors.shadow, look == 2);
        break;
    case Look::Flat:
        drawFlat(c, colors.text, look);
        break;
    }
}

void Button::drawNormal() { drawLook(0); }

void Button::drawHover()
{
    // The frame comes before the face, as draw does with the focus frame; swapping them would
    // change what shows where they overlap.
    drawMouseOnFrame();
    drawLook(1);
}

void Button::drawPressed() { drawLook(2); }
void Button::drawDisabled() { drawLook(3); }

void Button::drawFocus()
{
    const Rect c = clientRect();
    switch (lookOf(kindStyle())) {
    case Look::Push:
    case Look::Arrow:
        focusOutline(c);
        break;
    case Look::Check:
    case Look::Radio:
        labelOutline();
        break;
    case Look::Flat:
        frameRect(Rect { c.left + 4, c.right - 4, c.top + 4, c.bottom - 4 }, 180, 180, 180, -1);
        break;
    }
}

void Button::drawMouseOnFrame()
{
    const Look l = lookOf(kindStyle());
    if (l == Look::Check || l == Look::Radio) {
        labelOutline();
        focusOutline(checkBoxRect());
    } else {
        focusOutline(clientRect());
    }
}

void Button::drawCaptionAt(double x, double y, Rgba c)
{
    setColors(c.r, c.g, c.b, 255);
    drawTextAt(x, y, caption());
}

// A pressed face is one plain fill. Otherwise the lower half gets the face colour and the whole
// face a lighter one, in that order. An override that does not call this method leaves
// m_squareFace set for the next face.
void Button::drawFace(const Rect& r, Rgba text, Rgba shadow, bool withCaption, bool pressed)
{
    const Rgba face = m_faceColor;
    const Rect inner { r.left + 1, r.right, r.top + 1, r.bottom };
    if (pressed) {
        fillRect(inner, face.r, face.g, face.b, -1);
    } else {
        const bool square = m_squareFace;
        if (!square) {
            const Rgba& edge = toolkitLook().w2d_color_button_face_edge;
            drawRoundRect(inner, 2, 0, edge.r, edge.g, edge.b, edge.a);
        }
        // For a face from y 0 to 20 the middle is 10 and the lower half starts at 11.
        const double middle = r.top + (r.bottom - r.top) / 2;
        const Rect lower { r.left + 1, r.right, middle + 1, r.bottom };
        if (square)
            fillRect(Rect { r.left, r.right, middle + 1, r.bottom }, face.r, face.g, face.b, -1);
        else
            drawRoundRect(lower, 2, 1, face.r, face.g, face.b, -1);
        const int step = toolkitLook().w2d_button_highlight_step;
        Rgba light = face;
        // Each channel is raised by step and capped at 255: with a step of 60, 200/100/50 becomes
        // 255/160/110. If all three would reach 255, as 250/250/250 does with a step of 10, the
        // face colour is kept instead of turning white.
        if (!(face.r + step >= 255 && face.g + step >= 255 && face.b + step >= 255)) {
            light.r = std::min(255, face.r + step);
            light.g = std::min(255, face.g + step);
            light.b = std::min(255, face.b + step);
        }
        if (square)
            fillRect(Rect { r.left, r.right, r.top + 1, r.bottom }, light.r, light.g, light.b, -1);
        else
            drawRoundRect(inner, 2, 1, light.r, light.g, light.b, -1);
    }
    // The square face is a one-time request, dropped here even if a pressed face made no use of
    // it.
    m_squareFace = 0;
    if (withCaption) {
        setFont(m_fontSize, m_fontWeight);
        // A caption 40 wide on a face from x 0 to 100 starts at 30. Dividing the character height
        // by 1.4 instead of 2 places the text higher: on a face 24 high with a character height of
        // 14, y is 12 - 10 = 2.
        const double x = r.left + (r.right - r.left) / 2 - captionWidth() / 2;
        const double y = r.top + (r.bottom - r.top) / 2 - toolkitFonts().charHeight() / 1.4;
        drawCaptionAt(x, y, text);
        if (m_textShadow == 1)
            drawCaptionAt(x + 1, y + 1, shadow);
    }
}

void Button::drawCheckBox(const Rect&, Rgba mark, Rgba label, bool pressed)
{
    const Rect box = checkBoxRect();
    if (m_checked) {
        const double r = box.right - 2;
        const double b = box.bottom - 3;
        // Three copies of a two-stroke tick, one unit apart downwards, give it its thickness. With
        // the client area starting at x 0, r and b are both 18, so the first copy runs from about
        // (5.1, 10.6) to (9.1, 14.6) and up to (22.1, 1.6), slightly beyond the box.
        for (int i = 0; i < 3; ++i) {
            const double x = r / 3.5;
            const double y = b / 1.7 + i;
            drawLine(x, y, x + 4, y + 4, mark.r, mark.g, mark.b, -1);
            drawLine(x + 4, y + 4, x + 17, y - 9, mark.r, mark.g, mark.b, -1);
        }
    }
    // Mark and face overlap, so their order matters; drawRadio and drawArrowFace draw the mark
    // first too. The face gets no caption because the label stands beside the box.
    drawFace(box, mark, label, false, pressed);
    setFont(m_fontSize, m_fontWeight);
    const Rect l = checkLabelRect();
    drawCaptionAt(l.left + 2, l.top, label);
}

void Button::drawRadio(const Rect&, Rgba mark, Rgba label, bool pressed)
{
    const Rect box = checkBoxRect();
    if (m_checked) {
        // The dot is a 4 by 4 square: with the client area starting at x 0 its centre is (11, 13),
        // so it fills x 9 to 13 and y 11 to 15.
        const double cx = std::trunc(box.left + 11);
        const double cy = std::trunc(box.top + 1 + (box.bottom - box.top) / 2);
        fillRect(Rect { cx - 2, cx + 2, cy - 2, cy + 2 }, mark.r, mark.g, mark.b, -1);
    }
    drawFace(box, mark, label, false, pressed);
    setFont(m_fontSize, m_fontWeight);
    const Rect l = checkLabelRect();
    drawCaptionAt(l.left + 2, l.top, label);
}

void Button::drawArrowFace(const Rect& r, Rgba mark, Rgba label, bool pressed)
{
    Rect a = r;
    a.left += 1;
    const double cx = a.left + (a.right - a.left) / 2;
    const double cy = a.top + (a.bottom - a.top) / 2;
    // 1 points up, its lines widening from 2 at cy - 1 to 8 at cy + 2. 0 points down, narrowing
    // from 8 at cy to a point at cy + 4. Other values draw no arrow.
    if (m_arrow == 1) {
        for (int k = 4; k >= 1; --k)
            drawLine(cx - k, cy - 2 + k, cx + k, cy - 2 + k, mark.r, mark.g, mark.b, -1);
    } else if (m_arrow == 0) {
        for (int k = 0; k <= 4; ++k)
            drawLine(cx - k, cy + 4 - k, cx + k, cy + 4 - k, mark.r, mark.g, mark.b, -1);
    }
    // Has to be set before drawFace, which reads it and clears it.
    m_squareFace = 1;
    drawFace(a, mark, label, false, pressed);
}

void Button::drawFlat(const Rect& r, Rgba text, int look)
{
    Rect m = r;
    m.left += 1;
    m.top += 1;
    setFont(m_fontSize, m_fontWeight);
    double x = m.left + (m.right - m.left) / 2 - captionWidth() / 2;
    double y = m.top + (m.bottom - m.top) / 2 - toolkitFonts().charHeight() / 1.4;
    // Pressing moves the caption by 1 and the picture further down by 2.
    if (look == 2) {
        x += 1;
        y += 1;
    }
    drawCaptionAt(x, y, text);
    // Without a picture name the button is just its caption. With a name that fails to load, the
    // frame below is still drawn.
    if (m_picture.empty())
        return;
    const int alpha = look == 3 ? 100 : 255;
    const Rgba outline = look == 0 ? Rgba { 180, 180, 180, -1 }
        : look == 3                ? Rgba { 150, 150, 150, -1 }
                                   : Rgba { 0, 0, 0, -1 };
    frameRect(r, outline.r, outline.g, outline.b, outline.a);
    const PictureHandle handle = pictureHandle();
    if (!handle)
        return;
    if (look == 2) {
        m.left += 2;
        m.right += 2;
        m.top += 2;
        m.bottom += 2;
    }
    const double tint = look == 0 ? 1.0 : look == 3 ? 0.8 : 0.97;
    // The painter is called directly here and takes screen coordinates, so the client rectangle is
    // converted first.
    clientToScreenRect(this, m);
    painter().picture(m, handle, tint, tint, tint, alpha);
}

// Null clears the picture. Resetting the handle and the flag makes the next draw load the name, so
// setting the same name again also retries a failed load.
void Button::setPicture(const char* fileName)
{
    m_picture = fileName ? fileName : "";
    m_pictureHandle = 0;
    m_pictureTried = false;
}

PictureHandle Button::pictureHandle()
{
    // One attempt per name: a missing file is not looked for again on every frame.
    if (!m_pictureTried && !m_picture.empty()) {
        m_pictureTried = true;
        m_pictureHandle = painter().loadPicture(m_picture);
    }
    return m_pictureHandle;
}

// Selects the button's own font before measuring, because the width depends on it; that font stays
// selected for the caller.
double Button::captionWidth()
{
    setFont(m_fontSize, m_fontWeight);
    return kelvra::textWidth(caption());
}

} // namespace kelvra
