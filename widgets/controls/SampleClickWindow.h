#pragma once
// A sample window that goes away when clicked. It draws nothing and lets the wheel through. It
// deletes itself on the toolkit timer's next tick after the click, never inside the click's
// handler, which the dispatch may still be running; so it must be made with new.

#include "widgets/Window.h"

namespace kelvra {

class SampleClickWindow : public Window {
public:
    int onLButtonDown(int32_t flags, int x, int y) override;
    int onMouseWheel(int32_t keyFlags, int delta, int x, int y) override;
    int onTimer() override;
    void draw() override { }

    int closing() const { return m_closing; }

private:
    int m_closing { 0 };
};

} // namespace kelvra
