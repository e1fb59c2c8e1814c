#pragma once
// A decoration of a dialog that is not a window: a frame with a title set into its top edge, a
// rule with a title, a filled or gradient panel, or a picture. It takes no input and has no
// serial; its owner lists it (up to 500) and the draw pass draws it after the owner's content and
// before its frame, for owners of the plain and form kinds only. A group box that goes takes
// itself off its owner's list; an owner that goes first leaves its boxes without an owner.
//
// A picture (flags 0x40 at its own size, 0x80 stretched) is the file the text names, prepared by
// the painter when the box is attached and drawn opaque in its own colours; a file that cannot be
// read draws nothing.
//
// Implemented: [x] frames, titles, rules, panels  [x] pictures

#include "widgets/Painter.h"
#include "core/Rect.h"

#include <cstdint>
#include <string>

namespace kelvra {

class Window;

namespace groupBoxFlag {
constexpr uint32_t Frame = 0x1;
constexpr uint32_t Fill = 0x2;
constexpr uint32_t Gradient = 0x8;
constexpr uint32_t GradientReversed = 0x20;
constexpr uint32_t Picture = 0x40;
constexpr uint32_t PictureStretched = 0x80;
constexpr uint32_t Rule = 0x200;
} // namespace groupBoxFlag

class GroupBox {
public:
    static constexpr size_t TextMax = 1023;

    GroupBox() { init(); }
    ~GroupBox();
    GroupBox(const GroupBox&) = delete;
    GroupBox& operator=(const GroupBox&) = delete;

    void init();
    void loadColors();
    // Owner and flags stored, the title (or picture name) copied; listed on the owner. Answers 0.
    int attach(Window* owner, const char* text, uint32_t flags);
    // The owner's window coordinates.
    void setRect(int x, int y, int width, int height);
    void setLineWidth(int n) { m_lineWidth = n < 1 ? 1 : (n > 2 ? 2 : n); }
    void setFrameColor(int red, int green, int blue) { m_frame = Rgba { red, green, blue, -1 }; }
    void setVisible(int flag) { m_visible = flag; }
    void draw();

    Window* owner() const { return m_owner; }
    // Called by the owner as it goes.
    void ownerGone() { m_owner = nullptr; }
    uint32_t flags() const { return m_flags; }
    const std::string& text() const { return m_text; }
    // The painter's handle of the picture; 0 without one.
    PictureHandle picture() const { return m_picture; }

private:
    void drawCaptionFrame(const Rect& r, double gapStart, double gapEnd);
    void frameRect(const Rect& r);
    void drawTitle(Rect r);
    void drawPicture(const Rect& r);

    Rgba m_frame;
    Rgba m_fill;
    Rgba m_gradient1;
    Rgba m_gradient2;
    Rgba m_textColor;
    int m_fontSize { 1 };
    int m_fontWeight { 700 };
    uint32_t m_flags { 0 };
    Window* m_owner { nullptr };
    std::string m_text;
    Rect m_rect;
    int m_lineWidth { 1 };
    int m_visible { 1 };
    PictureHandle m_picture { 0 };
};

} // namespace kelvra
