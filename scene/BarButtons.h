#pragma once
// The small picture buttons of the bars over the record scene (the scene scroll bar, and later
// the spin bar and the tool bar): one gives its bar back its default size, the other shows or
// hides what the bar owns. Each draws a picture of the interface folder at its own size, moved a
// pixel down and right while pressed. A click sends the toolkit's click notification
// {5000, id, 1001} to the owning bar.
#include "widgets/controls/Button.h"

#include <cstdint>
#include <string>

namespace kelvra {

// Where the bar family draws its pictures: the scroll bar's variant centres a 16-pixel picture
// in the control's width; the spin-bar and tool-bar variants put it at the left.
enum class BarVariant { ScrollBar, SpinOrToolBar };

// Draws a picture of the bar family in w's client area: centred in the width (scroll-bar variant)
// or at the left, at the top, a pixel down and right when pressed.
void drawBarPicture(Window& w, BarVariant variant, const std::string& picture, bool pressed);

class BarPictureButton : public Button {
public:
    // Window style 0x800, picture button style 1, empty caption, zero rectangle.
    int createBarButton(Window* parent, int32_t id);

    void drawNormal() override;
    void drawHover() override;
    void drawPressed() override;

protected:
    explicit BarPictureButton(BarVariant variant) : m_variant(variant) { }
    // The picture (full path) for the normal or the mouse-over state.
    virtual const std::string& pictureFor(bool mouseOn) const = 0;

private:
    BarVariant m_variant;
};

class DefaultSizeButton : public BarPictureButton {
public:
    explicit DefaultSizeButton(BarVariant variant) : BarPictureButton(variant) { }

protected:
    const std::string& pictureFor(bool mouseOn) const override;
};

class AutoHideButton : public BarPictureButton {
public:
    // flag: the owner's state; pictures 3 and 4 show while it equals `secondPicturesWhen`.
    AutoHideButton(const int32_t* flag, int32_t secondPicturesWhen)
        : BarPictureButton(BarVariant::SpinOrToolBar), m_flag(flag), m_secondWhen(secondPicturesWhen)
    {
    }
    bool showsSecondPictures() const { return m_flag && *m_flag == m_secondWhen; }

protected:
    const std::string& pictureFor(bool mouseOn) const override;

private:
    const int32_t* m_flag;
    int32_t m_secondWhen;
};

} // namespace kelvra
