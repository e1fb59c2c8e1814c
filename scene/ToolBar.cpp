/*
 * Runs a bar near the top edge that carries an icon strip and three small buttons below it. place
 * picks the icon size from the client height and takes the bar's width from the strip, while
 * onLayout works the other way and fits the icons into the width the bar has. Auto-hide goes from
 * onTimer through slideOut to onFrame, and mouseHook slides the bar out or brings it back. The
 * icons are switched off once the bar is hidden, so popUp and place both have to switch them on
 * again.
 */
#include "scene/ToolBar.h"

#include "core/GlobalParam.h"
#include "core/IniFile.h"
#include "frame/Scene.h"
#include "scene/BarBackground.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/MenuBar.h"
#include "widgets/controls/MenuWindow.h"

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

constexpr int32_t kRecordSceneId = 103;
constexpr int kLinearFilter = 0x2601;

Rgba rgba(const int32_t* c) { return Rgba { c[0], c[1], c[2], c[3] }; }
// The fourth number of the setting is ignored and the alpha is -1; rgba above keeps it.
Rgba rgb(const int32_t* c) { return Rgba { c[0], c[1], c[2], -1 }; }

bool recordSceneActive() { return SceneManager::activeSceneId() == kRecordSceneId; }

} // namespace

ToolBarIconStrip::ToolBarIconStrip()
{
    IconToolBarStyle& s = barStyle();
    s.fontId = globalParam.OSTB_FS;
    s.fontWeight = globalParam.OSTB_FW;
    s.textColour = rgb(globalParam.w2d_color_os_toolbar_font);
    s.shadowColour = rgb(globalParam.w2d_color_os_toolbar_font_shadow);
    // The strip draws no frame of its own because drawBackground frames the whole bar.
    s.frameOn = 0;
    s.frameColour = rgba(globalParam.w2d_color_os_toolbar_border);
    s.separatorColour = rgba(globalParam.w2d_color_os_toolbar_separate_lines);
    m_hoverFrame = rgba(globalParam.w2d_color_os_toolbar_mouseon_frame);
    m_pressedFrame = rgba(globalParam.w2d_color_os_toolbar_mousedown_frame);
}

void ToolBarIconStrip::drawButton(const Rect& r, int place, int state)
{
    // The base class draws first so that the mouse-over or pressed frame lies on top of the icon.
    IconToolBar::drawButton(r, place, state);
    if (state == 1)
        frameRect(r, m_hoverFrame.r, m_hoverFrame.g, m_hoverFrame.b, m_hoverFrame.a < 0 ? -1 : std::min(m_hoverFrame.a, 255));
    else if (state == 2)
        frameRect(r, m_pressedFrame.r, m_pressedFrame.g, m_pressedFrame.b, m_pressedFrame.a < 0 ? -1 : std::min(m_pressedFrame.a, 255));
}

ToolBar::ToolBar()
    : m_autoHideButton(&globalParam.w2d_os_toolbar_autohide, 0)
    , m_iconStrip(std::make_unique<ToolBarIconStrip>())
{
    m_autoHide.shown = globalParam.w2d_os_toolbar_autohide == 1 ? 1 : 0;
    m_iconStrip->setLayoutValue(1);
}

ToolBar::~ToolBar() = default;

// The limits are exclusive: 767 gives 64, 768 gives 110, and 1024 still gives 118 because the last
// limit is 1025.
int ToolBar::iconSize(double clientHeight)
{
    if (clientHeight < 600)
        return 60;
    if (clientHeight < 768)
        return 64;
    if (clientHeight < 864)
        return 110;
    if (clientHeight < 1025)
        return 118;
    return 128;
}

int ToolBar::create(int32_t id)
{
    if (!Window::create(nullptr, id, "", windowKind::Plain, 0x80, 0, 0, 0, 0))
        return 0;
    // The strip must exist before place, which sets its button size and reads its width.
    m_iconStrip->create(this, 0x800, 0, 0, 0, 0);
    place();
    m_defaultSize.createBarButton(this, kDefaultSizeId);
    m_defaultSize.setTipText(uiText(4047).c_str());
    m_autoHideButton.createBarButton(this, kAutoHideId);
    m_autoHideButton.setTipText(uiText(4048).c_str());
    m_sizeGrip.create(this);
    m_sizeGrip.setTipText(uiText(4049).c_str());
    return 1;
}

int ToolBar::addItem(int32_t command, const char* picture, const char* picture2, const char* picture3, const char* tip)
{
    if (!m_iconStrip)
        return 0;
    m_iconStrip->addButton(command, picture, picture2, picture3, kLinearFilter, nullptr, tip);
    // onLayout divides the strip's width by this count.
    ++m_itemCount;
    return 1;
}

double ToolBar::shownTop()
{
    if (!MenuBar::instance())
        return 0;
    // The bar overlaps the menu by 3 pixels: a menu height of 20 puts the top at 17. A menu lower
    // than 3 gives 0, not a negative top.
    return std::max(0.0, globalParam.os_menu_height - 3);
}

double ToolBar::hiddenBottom()
{
    // This is where the bottom edge rests when the bar is hidden: 37 for a menu height of 20, so a
    // strip of 17 pixels stays visible below the menu.
    return MenuBar::instance() ? globalParam.os_menu_height + 17 : 18;
}

void ToolBar::place()
{
    Rect client;
    getAppClientRect(client);
    const int a = iconSize(client.height());
    m_iconStrip->setButtonSize(a, a);
    // A resize can come while the bar is hidden with its icons off, and this placement shows it in
    // full again.
    m_iconStrip->setShowIcons(1);
    const double top = std::max(0.0, client.top + globalParam.os_menu_height - 3);
    // The width is read only after the button size is set, so that it belongs to the new icons.
    const double width = m_iconStrip->width();
    // The extra 14 pixels are the row for the small buttons, which onLayout takes off the strip
    // again. A client 900 high has icons of 118 and a bar 132 high.
    setRect(Rect { 0, width, top, top + a + 14 });
    applyPlacement(placement::CenterX);
    setRect(rect());
}

int ToolBar::onLayout()
{
    Rect c;
    getClientRect(c);
    m_iconStrip->move(0, 0, c.right, c.bottom - 14);
    // The icons share the strip's width; before the bar has icons they keep their size.
    if (m_itemCount > 0) {
        // The strip was moved just above, so this is its new width. With 780 pixels and 6 items
        // each has 130, and 12 less leaves an icon size of 118; a fraction is cut off so that the
        // icons never need more than the strip has.
        const int size = int(std::trunc(m_iconStrip->rect().width() / m_itemCount)) - 12;
        m_iconStrip->setButtonSize(size, size);
    }
    const double x = c.left + c.width() / 2 - 11;
    // The small buttons are 16 high in a row of 14, so they reach 2 pixels up into the strip.
    m_sizeGrip.move(x, c.bottom - 16, 21, 16);
    m_autoHideButton.move(x - 22, c.bottom - 16, 21, 16);
    m_defaultSize.move(x + 22, c.bottom - 16, 21, 16);
    return 0;
}

void ToolBar::drawBackground()
{
    Rect r;
    getClientRect(r);
    r.left += 1;
    if (globalParam.w2d_os_toolbar_border) {
        const int32_t* b = globalParam.w2d_color_os_toolbar_border;
        frameRect(r, b[0], b[1], b[2], b[3] < 0 ? -1 : std::min(b[3], 255));
    }
    fillBarBands(*this, r, r.top + r.height() / 2, globalParam.w2d_os_toolbar_alpha_back);
}

int ToolBar::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    if (message.p1 == kDefaultSizeId) {
        place();
    } else if (message.p1 == kAutoHideId) {
        globalParam.w2d_os_toolbar_autohide = globalParam.w2d_os_toolbar_autohide ? 0 : 1;
        writeSettingInt("Global", "GlobalParam.w2d_os_toolbar_autohide", globalParam.w2d_os_toolbar_autohide);
    }
    // Every notification is posted on, icon commands as well as the default-size and auto-hide
    // presses already handled above.
    return postAppCommand(msg::Notify, id(), message.p1, message.p2);
}

int ToolBar::onTimer()
{
    // Outside the record scene the countdown is not stepped at all, because the scene test fails
    // first.
    if (recordSceneActive() && m_autoHide.tick(globalParam.InitAutoHideTimer, globalParam.w2d_os_toolbar_autohide == 1))
        slideOut();
    return 0;
}

void ToolBar::slideOut()
{
    // The bar leaves upwards, so the slide is measured on its bottom edge, the last part to stay
    // visible.
    m_autoHide.startSlide(rect().bottom, hiddenBottom());
}

void ToolBar::onFrame()
{
    if (!m_autoHide.sliding)
        return;
    const double height = rect().height();
    // Four bar heights per second: a bar 132 high moves 8.8 pixels in a frame at a frame factor of
    // 60.
    const double step = 4 * height / GlobalParam::frameFactor();
    const double moved = m_autoHide.stepSlide(step);
    Rect r = rect();
    if (m_autoHide.sliding) {
        r.top += moved;
        r.bottom += moved;
    } else {
        // The last step lands exactly on the target, whatever was left of the distance. The icons
        // go off only here, so they stay visible during the slide.
        r.bottom = m_autoHide.slideTarget;
        r.top = r.bottom - height;
        m_iconStrip->setShowIcons(0);
    }
    setRect(r);
}

void ToolBar::popUp()
{
    Rect r = rect();
    const double height = r.height();
    // The bar comes back in one step, under the menu if there is one, and keeps its height.
    r.top = shownTop();
    r.bottom = r.top + height;
    setRect(r);
    m_iconStrip->setShowIcons(1);
    m_autoHide.popUp();
}

Rect ToolBar::mouseArea() const
{
    Rect r = rect();
    // The area reaches up over the menu, so moving from the bar to the menu does not count as
    // leaving it. With a menu height of 20 and the bar at 17 it starts at 0.
    r.top -= globalParam.os_menu_height - 3;
    // Only a shown bar gets the margin of 50 pixels; a hidden one must be touched more closely to
    // come back.
    if (m_autoHide.shown) {
        r.left -= 50;
        r.right += 50;
        r.bottom += 50;
    }
    return r;
}

int ToolBar::mouseHook(int type, int32_t, int x, int y)
{
    if (type != hookType::MouseMove || globalParam.w2d_os_toolbar_autohide != 1
        || !m_autoHide.armed(globalParam.InitAutoHideTimer))
        return 0;
    if (popupMenuDepth() > 0 || WindowManager::mouseCapture())
        return 0;
    // An open drop-down menu holds the bar as it is, since the mouse may travel far from the bar
    // inside the menu.
    if (MenuBar* menuBar = MenuBar::instance(); menuBar && menuBar->dropDownOpen())
        return 0;
    const bool inside = mouseArea().contains(x, y);
    if (m_autoHide.shown) {
        if (!inside)
            slideOut();
    } else if (inside && !WindowManager::topForm()) {
        popUp();
    }
    return 0;
}

void ToolBar::onParentResize(int, int)
{
    // The auto-hide state is told of the resize only in the record scene, but the bar is placed
    // anew in any scene.
    if (recordSceneActive())
        m_autoHide.afterResize(globalParam.InitAutoHideTimer);
    place();
}

} // namespace kelvra
