#pragma once
// The record scene's page bar: a narrow panel, half as high as the main window and vertically
// centred, at its left or right edge. It holds the inner scroll bar over the record positions
// (child 101), a button that shows or hides the record list panel (1001), a button that gives
// the list panel its default width (1000) and a size grip that makes the bar taller or shorter.
// What happens on each reaches the active scene at once as {5000, bar id, value, code}: codes
// 0, 100 and 101 from the inner bar with the position, 103 after every layout of the bar, 104
// show or hide the list panel, 105 after a layout that button 1000 caused.
//
// Implemented: [x] placement, layout, message routing, background, the two buttons
//              [x] the size grip's rectangle rule (gripDrag)
//              [x] the inner scroll bar: the toolkit's ScrollBar (child 101), unless another is
//                  handed in; the scene's position writes are quiet (they never come back to the
//                  scene as a step)
//              [x] the grip's drag window (scene/BarSizeGrip.h)
#include "scene/BarButtons.h"
#include "scene/BarSizeGrip.h"
#include "scene/ScenePageBar.h"
#include "widgets/Window.h"
#include "widgets/controls/ScrollBar.h"

#include <cstdint>
#include <memory>

namespace kelvra {

class SceneScrollBar : public Window, public ScenePageBar {
public:
    static constexpr int32_t kInnerBarId = 101;
    static constexpr int32_t kDefaultSizeId = 1000;
    static constexpr int32_t kAutoHideId = 1001;
    static constexpr int kScrollBarWidth = 21;   // the toolkit's scroll-bar width

    // inner: stands in for the toolkit's ScrollBar (tests hand in a recording one); without one
    // the bar makes and owns the toolkit's ScrollBar.
    explicit SceneScrollBar(std::unique_ptr<ScenePageBar> inner = nullptr);
    ~SceneScrollBar() override;

    // The window (no parent, style 0x80), the inner scroll bar as child 101, range 20 / 5,
    // position 0, placement, then the two buttons with their tips. 0 when the window cannot be
    // made, else what the inner bar's creation answered.
    int createBar(int32_t id) override;
    // Size and place from the main window's client rectangle.
    void place();
    static Rect placement(const Rect& client, int32_t rightEdge);
    // The bar's rectangle while its grip drags the bottom edge: at least 150 high, at most the
    // client height less three menu heights (that wins when they cross), centred on the client.
    static Rect gripDrag(const Rect& start, double grabOffset, double cursorY, double clientHeight, double menuHeight);

    int onLayout() override;
    int onMessage(const Message& message) override;
    void drawBackground() override;
    void onParentResize(int width, int height) override;

    // Forwarders to the inner bar (nothing without one).
    void setRange(int32_t total, int32_t visible) override;
    void setPos(int32_t position) override;
    int32_t pos() const override;
    void activate() override;
    void deactivate() override;
    void reset() override;
    int isDragging() const override;
    void scrollUp() override;
    void scrollDown() override;
    bool windowRect(Rect& out) const override
    {
        out = rect();
        return true;
    }
    void setWindowStyle(uint32_t style) override { setStyle(style); }

    // Where the layout put the children (window coordinates of the bar).
    const Rect& innerRect() const { return m_innerRect; }
    const Rect& gripRect() const { return m_gripRect; }
    DefaultSizeButton& defaultSizeButton() { return m_defaultSize; }
    AutoHideButton& autoHideButton() { return m_autoHide; }
    BarSizeGrip& sizeGrip() { return m_sizeGrip; }
    // The toolkit's scroll bar inside, or null when another inner bar was handed in.
    ScrollBar* toolkitScrollBar() const { return m_scrollBar.get(); }

private:
    DefaultSizeButton m_defaultSize { BarVariant::ScrollBar };
    AutoHideButton m_autoHide;
    BarSizeGrip m_sizeGrip { BarGripKind::ScrollBar };
    int32_t m_pendingCode { 0 };
    std::unique_ptr<ScenePageBar> m_inner;
    std::unique_ptr<ScrollBar> m_scrollBar;
    Rect m_innerRect;
    Rect m_gripRect;
};

} // namespace kelvra
