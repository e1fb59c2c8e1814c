#pragma once
// What the record scene asks of its page bar (the scene scroll bar at the window's edge): the
// inner scroll bar's range and position, its activation while cards move, and its line steps.
#include "core/Rect.h"

#include <cstdint>

namespace kelvra {

class ScenePageBar {
public:
    virtual ~ScenePageBar() = default;
    // Makes the bar's window under the id when the scene is created; 1 when it stands (a bar
    // without a window of its own has nothing to make).
    virtual int createBar(int32_t) { return 1; }
    virtual void setRange(int32_t total, int32_t visible) = 0;
    virtual void setPos(int32_t position) = 0;
    virtual int32_t pos() const = 0;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    // Ends a thumb drag or a line step in progress.
    virtual void reset() = 0;
    // 1 while the thumb is dragged, 0 when not, -1 without an inner bar.
    virtual int isDragging() const = 0;
    virtual void scrollUp() = 0;
    virtual void scrollDown() = 0;
    // The bar's window rectangle in main-window coordinates, beside which the record list panel
    // opens; false for a bar without a window.
    virtual bool windowRect(Rect& out) const
    {
        (void)out;
        return false;
    }
    // The bar window's style word: 0 while the list panel stands beside it (no shadow over the
    // panel), 0x80 again once it has gone.
    virtual void setWindowStyle(uint32_t style) { (void)style; }
};

} // namespace kelvra
