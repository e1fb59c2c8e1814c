#pragma once
// The spin bar's two text buttons: reset view (a caption) and the scene chooser's button (a
// caption with a small arrow picture on its left). Both draw their caption in the spin bar's
// font, centred, and frame it with a rounded outline while the mouse is over them or they are
// pressed; while the record scene holds the mouse for looking around they show no frame.
// Their tips show below the caption.
//
// Implemented: [x] caption, arrow, hover and pressed frames, tips under the caption
#include "widgets/controls/Button.h"

#include <string>

namespace kelvra {

class SpinBarTextButton : public Button {
public:
    // Button::create with window style 0x800 and button style 1, zero rectangle.
    int createTextButton(Window* parent, int32_t id, const char* caption);

    void drawNormal() override { drawState(0); }
    void drawHover() override { drawState(1); }
    void drawPressed() override { drawState(2); }
    void showTipAt(int x, int y) override;

    // Where the caption was last drawn, window coordinates (bottom = top + character height + 2).
    const Rect& captionBox() const { return m_captionBox; }

protected:
    // How far left of the caption the frame starts and the tip shows.
    virtual double leftMargin() const { return 5; }
    virtual double tipShift() const { return 0; }
    virtual void drawExtras(const Rgba&) { }
    // state: 0 normal, 1 mouse over, 2 pressed.
    void drawState(int state);

    Rect m_captionBox;
};

class SpinBarArrowButton : public SpinBarTextButton {
protected:
    double leftMargin() const override { return 19; }
    double tipShift() const override { return -16; }
    void drawExtras(const Rgba& text) override;
};

} // namespace kelvra
