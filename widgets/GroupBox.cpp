/*
 * Paints dialog decorations through the window that owns them. Attaching stores the owner, flags
 * and text and loads any picture, and each draw then works from that state and the rectangle. The
 * flags are tested in a fixed order: a picture or a rule ends the drawing at once, while a frame
 * may be followed by a filled or gradient panel. Coordinates stay in the owner's window space,
 * except for pictures, which are converted to the screen and handed straight to the painter.
 */
#include "widgets/GroupBox.h"

#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "core/Utf8.h"
#include "widgets/Window.h"

namespace kelvra {

void GroupBox::init()
{
    m_visible = 1;
    m_lineWidth = 1;
    // The owner is cleared without being told, so this suits a box that is not on a window's list.
    m_owner = nullptr;
    m_flags = 0;
    m_text.clear();
    m_rect = Rect {};
    m_picture = 0;
    loadColors();
}

// Copies the look's values, so a later change of look shows after another call; that call also
// replaces a colour given through setFrameColor.
void GroupBox::loadColors()
{
    const ToolkitLook& look = toolkitLook();
    auto rgb = [](Rgba c) { return Rgba { c.r, c.g, c.b, -1 }; };
    m_frame = rgb(look.w2d_color_groupbox_frame);
    m_fill = rgb(look.w2d_color_groupbox_fill);
    m_gradient1 = rgb(look.w2d_color_groupbox_gradian1);
    m_gradient2 = rgb(look.w2d_color_groupbox_gradian2);
    m_textColor = rgb(look.w2d_color_groupbox_text);
    m_fontSize = look.BT_FS_groupbox;
    m_fontWeight = look.BT_FW_groupbox;
}

GroupBox::~GroupBox()
{
    if (m_owner)
        m_owner->removeGroupBox(this);
}

int GroupBox::attach(Window* owner, const char* text, uint32_t flags)
{
    // Leaving the former owner's list first keeps the box from being listed by two windows.
    if (m_owner)
        m_owner->removeGroupBox(this);
    m_flags = flags;
    m_owner = owner;
    std::string_view t(text ? text : "");
    m_text.assign(t.substr(0, utf8::cutLength(t, TextMax)));
    // Cleared first, so attaching again without a picture flag or a name does not keep the old
    // handle.
    m_picture = 0;
    if ((flags & (groupBoxFlag::Picture | groupBoxFlag::PictureStretched)) && !m_text.empty())
        m_picture = painter().loadPicture(m_text);
    if (owner)
        owner->addGroupBox(this);
    return 0;
}

// Rect takes left, right, top, bottom: setRect(10, 20, 100, 50) stores 10, 110, 20, 70.
void GroupBox::setRect(int x, int y, int width, int height) { m_rect = Rect { double(x), double(x) + width, double(y), double(y) + height }; }

void GroupBox::frameRect(const Rect& r)
{
    m_owner->frameRect(r, m_frame.r, m_frame.g, m_frame.b, -1);
    // The second line goes one unit inside the first, so a thicker frame grows inward.
    if (m_lineWidth == 2)
        m_owner->frameRect(Rect { r.left + 1, r.right - 1, r.top + 1, r.bottom - 1 }, m_frame.r, m_frame.g, m_frame.b, -1);
}

// Draws the top edge in two pieces and leaves gapStart to gapEnd open for the title.
void GroupBox::drawCaptionFrame(const Rect& r, double gapStart, double gapEnd)
{
    const Rgba c = m_frame;
    m_owner->drawLine(r.left, r.top, gapStart, r.top, c.r, c.g, c.b, -1);
    m_owner->drawLine(gapEnd, r.top, r.right, r.top, c.r, c.g, c.b, -1);
    m_owner->drawLine(r.right, r.top, r.right, r.bottom, c.r, c.g, c.b, -1);
    m_owner->drawLine(r.right, r.bottom, r.left, r.bottom, c.r, c.g, c.b, -1);
    m_owner->drawLine(r.left, r.bottom, r.left, r.top, c.r, c.g, c.b, -1);
}

void GroupBox::drawTitle(Rect r)
{
    m_owner->setColors(m_textColor.r, m_textColor.g, m_textColor.b, 255);
    m_owner->drawText(r, m_text.c_str(), -1, 0xa0);
}

void GroupBox::drawPicture(const Rect& r)
{
    Painter& p = painter();
    int w = 0;
    int h = 0;
    if (!p.pictureSize(m_picture, w, h))
        return;
    // 0x40 at its own size from the top-left corner; 0x80 alone stretches it over the box.
    Rect at = r;
    // This flag wins when both picture flags are set: a 40 by 30 picture at (10, 20) ends at (50,
    // 50), whatever the box's size.
    if (m_flags & groupBoxFlag::Picture) {
        at.right = at.left + w;
        at.bottom = at.top + h;
    }
    m_owner->clientToScreenRect(m_owner, at);
    p.picture(at, m_picture, 1, 1, 1, 0);
}

void GroupBox::draw()
{
    if (!m_owner || !m_visible)
        return;
    const Rect big = m_rect;
    // One unit further out at the left and top, so those frame lines lie outside the panel area
    // kept in big.
    Rect r { big.left - 1, big.right, big.top - 1, big.bottom };
    const Rgba f = m_frame;

    if (m_flags & (groupBoxFlag::Picture | groupBoxFlag::PictureStretched)) {
        if (m_flags & groupBoxFlag::Frame)
            frameRect(r);
        drawPicture(big);
        return;
    }
    if (m_flags & groupBoxFlag::Rule) {
        if (!m_text.empty()) {
            m_owner->setFont(m_fontSize, m_fontWeight);
            const double tw = textWidth(m_text);
            m_owner->drawLine(r.left + tw + 5, r.top, r.right, r.top, f.r, f.g, f.b, -1);
            if (m_lineWidth == 2)
                m_owner->drawLine(r.left + tw + 5, r.top + 1, r.right, r.top + 1, f.r, f.g, f.b, -1);
            // Raises the title by two thirds of the character height, 10 for a height of 15, so it
            // sits beside the rule instead of below it.
            r.top -= toolkitFonts().charHeight() / 1.5;
            drawTitle(r);
        } else {
            m_owner->drawLine(r.left, r.top, r.right, r.top, f.r, f.g, f.b, -1);
            if (m_lineWidth == 2)
                m_owner->drawLine(r.left, r.top + 1, r.right, r.top + 1, f.r, f.g, f.b, -1);
        }
        return;
    }
    if (m_flags & groupBoxFlag::Frame) {
        // The title is set into the edge when Frame is the sole flag; Frame with Fill (0x3) takes
        // the next branch.
        if (!m_text.empty() && m_flags == groupBoxFlag::Frame) {
            m_owner->setFont(m_fontSize, m_fontWeight);
            const double tw = textWidth(m_text);
            // With r.left 9 and a title 60 wide, the gap runs from 21 to 89 and the text from 24
            // to 84.
            const double gapStart = r.left + 12;
            const double gapEnd = r.left + 15 + tw + 5;
            drawCaptionFrame(r, gapStart, gapEnd);
            if (m_lineWidth == 2)
                drawCaptionFrame(Rect { r.left + 1, r.right - 1, r.top + 1, r.bottom - 1 }, gapStart, gapEnd);
            r.left += 15;
            r.top -= toolkitFonts().charHeight() / 1.5;
            drawTitle(r);
        } else if (!m_text.empty()) {
            frameRect(r);
            r.left += 7;
            r.top += 3;
            m_owner->setFont(m_fontSize, m_fontWeight);
            drawTitle(r);
        } else {
            frameRect(r);
        }
    }
    // The first matching flag decides: Fill with Gradient (0xa) gives the plain fill. Frame is not
    // needed for a panel.
    if (m_flags & groupBoxFlag::Fill)
        m_owner->fillRect(big, m_fill.r, m_fill.g, m_fill.b, -1);
    else if (m_flags & groupBoxFlag::Gradient)
        m_owner->gradientRect(big, m_gradient1.r, m_gradient1.g, m_gradient1.b, m_gradient2.r, m_gradient2.g, m_gradient2.b);
    else if (m_flags & groupBoxFlag::GradientReversed)
        m_owner->gradientRect(big, m_gradient2.r, m_gradient2.g, m_gradient2.b, m_gradient1.r, m_gradient1.g, m_gradient1.b);
}

} // namespace kelvra
