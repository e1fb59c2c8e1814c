#pragma once
// The tip window: a small framed text that rolls out below a window the cursor rests on. It is a
// top-level window registered last, so it lies above everything; a click on it takes it out of
// the table at once, and its owner deletes it at the next hide.

#include "widgets/controls/WindowText.h"

namespace kelvra {

class FlyTip : public WindowText {
public:
    // With a target it rolls out to it; without, the creator sets its rectangle.
    explicit FlyTip(const Rect* target);

    void onFrame() override;
    void drawBackground() override;
    int mouseHook(int type, int32_t flags, int x, int y) override;

    int rolling() const { return m_rolling; }

private:
    Rect m_target;
    double m_bottom { 0 };
    int m_rolling { 0 };
};

// Makes every window's tips FlyTips (Window::showTip).
void installFlyTips();

} // namespace kelvra
