#pragma once
// The toolkit's one clickable control, in five looks chosen by the button style: the standard
// dialog button, the check box, the radio button, the auto-repeat arrow button of scroll bars and
// a flat button with its caption and an optional picture. A click reaches the parent as
// {5000, id, 1001}.
//
// Implemented: [x] push, check, radio, arrow and flat looks  [x] mouse, keys, auto-repeat
//              [x] pictures of flat buttons (through the painter's pictures)

#include "widgets/FrameTimer.h"
#include "widgets/Window.h"

#include <string>

namespace kelvra {

namespace buttonStyle {
constexpr uint32_t Push = 1;
constexpr uint32_t CheckBox = 2;
constexpr uint32_t Arrow = 8;
constexpr uint32_t Radio = 0x80;
} // namespace buttonStyle

class Button : public Window {
public:
    // Focusable, no background, and (for buttons) no shadow.
    static constexpr uint32_t DefaultWindowStyle = 0x2880;

    Button();
    ~Button() override = default;

    int onLButtonDown(int32_t flags, int x, int y) override;
    int onLButtonDblClk(int32_t flags, int x, int y) override;
    int onLButtonUp(int32_t flags, int x, int y) override;
    int onKeyDown(int key, int32_t flags) override;
    int onKeyUp(int key, int32_t flags) override;
    int onMessage(const Message& message) override;
    // Slot 26 with the window style and the button style where Window::create has kind and style.
    int create(Window* parent, int32_t id, const char* caption, int32_t windowStyleBits, uint32_t buttonStyleBits, double x, double y, double w, double h) override;
    void onFrame() override;
    void draw() override;

    // Slots 57-70.
    virtual int createButton(Window* parent, int32_t id, const char* caption, uint32_t buttonStyleBits, double x, double y, double w, double h);
    virtual int createRadio(Window* parent, int32_t id, int32_t group, const char* caption, double x, double y, double w, double h);
    virtual void drawNormal();
    virtual void drawHover();
    virtual void drawPressed();
    virtual void drawDisabled();
    virtual void drawFocus();
    virtual void drawMouseOnFrame();
    virtual void drawFace(const Rect& r, Rgba text, Rgba shadow, bool withCaption, bool pressed);
    virtual void drawCheckBox(const Rect& r, Rgba mark, Rgba label, bool pressed);
    virtual void drawRadio(const Rect& r, Rgba mark, Rgba label, bool pressed);
    virtual void drawArrowFace(const Rect& r, Rgba mark, Rgba label, bool pressed);
    virtual void drawFlat(const Rect& r, Rgba text, int look);
    virtual double captionWidth();

    int getCheck() const { return m_checked; }
    int isChecked() const { return m_checked; }
    void setCheck(int flag) { m_checked = flag != 0; }
    void check(int flag) { setCheck(flag); }
    void setArrow(int arrow) { m_arrow = arrow; }
    // The picture of a flat button (full path), prepared by the painter at the first draw.
    void setPicture(const char* fileName);
    const std::string& picture() const { return m_picture; }
    bool canRepeat() const { return m_repeatCount <= 5; }
    int click(Window* target, const Message& message);
    int radioGroup() const { return m_radioGroup; }
    int state() const { return m_state; }

    Rect checkBoxRect() const;
    Rect checkLabelRect() const;

private:
    struct TextColors {
        Rgba text;
        Rgba shadow;
    };
    void readLook();
    void applyStyleLook();
    void focusOwner();
    bool hasFocus() const;
    void drawCaptionAt(double x, double y, Rgba c);
    Rect clientRect() const;
    void drawLook(int look);
    void focusOutline(const Rect& r);
    void labelOutline();
    PictureHandle pictureHandle();

    FrameTimer m_frameTimer { 30 };
    int m_textShadow { 0 };
    int m_fontSize { 1 };
    int m_fontWeight { 700 };
    Rgba m_faceColor;
    TextColors m_normal;
    TextColors m_mouseOn;
    TextColors m_down;
    TextColors m_disabled;
    std::string m_picture;
    PictureHandle m_pictureHandle { 0 };
    bool m_pictureTried { false };
    int m_state { 0 };
    int m_checked { 0 };
    int m_mouseDown { 0 };
    int m_keyDown { 0 };
    int m_arrow { 0 };
    int m_repeatCount { 0 };
    int m_radioGroup { 0 };
    int m_squareFace { 0 };
};

} // namespace kelvra
