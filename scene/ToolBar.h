#pragma once
// The tool bar over the record scene: a strip of large command icons just below the menu bar,
// centred, with the bar family's size grip, default-size button (100) and auto-hide button (101)
// in a row along its bottom edge. Whatever reaches the bar ({5000, sender, code}: an icon's
// command id, or one of its two buttons) is posted on to the application as
// {5000, bar id, sender, code}; the application turns icon clicks into commands.
//
// With auto-hide on ("GlobalParam.w2d_os_toolbar_autohide", written to the user settings when
// the button toggles it) the bar slides up under the menu bar a while after the record scene
// came up, until a 19-pixel strip shows, with its icons hidden; the mouse coming onto the strip
// (or the menu bar's height above it) brings it down at once, and leaving it by more than 50
// pixels to the left, right or below slides it up again. Nothing moves while a popup menu runs,
// a window holds the mouse capture or the menu bar has a drop-down open.
//
// Implemented: [x] placement by client height, layout, background  [x] icons, message posting
//              [x] auto-hide countdown, slide, pop-up, mouse area  [x] size grip (tool-bar variant)
//              [x] the strip's mouse-over and pressed frames
#include "scene/BarAutoHide.h"
#include "scene/BarButtons.h"
#include "scene/BarSizeGrip.h"
#include "widgets/controls/IconToolBar.h"

#include <cstdint>
#include <memory>

namespace kelvra {

// The toolkit's icon strip in the colours and font of the bars over the scene; the icon under
// the mouse is framed in the mouse-over colour, a pressed one in the pressed colour.
class ToolBarIconStrip : public IconToolBar {
public:
    ToolBarIconStrip();
    void drawButton(const Rect& r, int place, int state) override;

private:
    Rgba m_hoverFrame;
    Rgba m_pressedFrame;
};

class ToolBar : public Window {
public:
    static constexpr int32_t kDefaultSizeId = 100;
    static constexpr int32_t kAutoHideId = 101;
    // The strip that stays in view when the bar has slid away.
    static constexpr double kVisibleStrip = 19;

    ToolBar();
    ~ToolBar() override;

    // The icon size for a main-window client height.
    static int iconSize(double clientHeight);

    // The window (no parent, style 0x80), the icon strip, placement, then the two buttons and the
    // grip with their tips. 1 made, 0 when the window could not be registered.
    int create(int32_t id);
    // Adds a command icon (no label; the linear texture filter). 0 when there is no strip.
    int addItem(int32_t command, const char* picture, const char* picture2, const char* picture3, const char* tip);
    // Forgets the icon count; the caller removes the icons from the strip.
    void reset() { m_itemCount = 0; }
    // Default size and place: icons by the client height, under the menu bar, centred.
    void place();

    int onMessage(const Message& message) override;
    int onLayout() override;
    int onTimer() override;
    void onFrame() override;
    void drawBackground() override;
    int mouseHook(int type, int32_t flags, int x, int y) override;
    void onParentResize(int width, int height) override;

    ToolBarIconStrip& iconStrip() { return *m_iconStrip; }
    int itemCount() const { return m_itemCount; }
    const BarAutoHide& autoHide() const { return m_autoHide; }
    DefaultSizeButton& defaultSizeButton() { return m_defaultSize; }
    AutoHideButton& autoHideButton() { return m_autoHideButton; }
    BarSizeGrip& sizeGrip() { return m_sizeGrip; }

private:
    // Top of the bar when it is down, and the bottom edge at which the slide up stops.
    static double shownTop();
    static double hiddenBottom();
    void slideOut();
    void popUp();
    // Where the mouse keeps or brings the bar, main-window coordinates.
    Rect mouseArea() const;

    BarSizeGrip m_sizeGrip { BarGripKind::ToolBar };
    DefaultSizeButton m_defaultSize { BarVariant::SpinOrToolBar };
    AutoHideButton m_autoHideButton;
    BarAutoHide m_autoHide;
    std::unique_ptr<ToolBarIconStrip> m_iconStrip;
    int m_itemCount { 0 };
};

} // namespace kelvra
