/*
 * Rolls a tip open downwards frame by frame, paints its border and fill, and takes it away on a
 * click. installFlyTips registers the factory that makes the tips: a rolling one gets its target
 * in the constructor and is sized by onFrame, the other gets its rectangle at once. After the last
 * step onFrame does nothing more.
 */
#include "widgets/controls/FlyTip.h"

#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"

namespace kelvra {

FlyTip::FlyTip(const Rect* target)
{
    if (target) {
        m_target = *target;
        m_bottom = target->top;
        m_rolling = 1;
    }
    setInsets(8, 2);
}

void FlyTip::onFrame()
{
    if (!m_rolling)
        return;
    // A target 20 high with a frame factor of 100 grows by 2 a frame and is open after ten frames.
    const double step = (m_target.bottom - m_target.top) / toolkitPlatform().frameFactor() * 10;
    m_bottom += step;
    // A step of nothing (an empty target) ends the roll-out at once; the steps' rounding must not
    // cost a frame.
    if (m_bottom >= m_target.bottom - 1e-9 || !(step > 0)) {
        m_rolling = 0;
        setRect(m_target);
    } else {
        setRect(Rect { m_target.left, m_target.right, m_target.top, m_bottom });
    }
}

void FlyTip::drawBackground()
{
    const ToolkitLook& look = toolkitLook();
    Rect c;
    getClientRect(c);
    if (look.w2d_flytip_border) {
        const Rgba& b = look.w2d_color_flytip_border;
        frameRect(c, b.r, b.g, b.b, b.a);
    }
    const Rgba& f = look.w2d_color_flytip_fill;
    fillRect(c, f.r, f.g, f.b, f.a);
}

int FlyTip::mouseHook(int type, int32_t, int x, int y)
{
    // Acts only when the tip itself is the window under the mouse, and answers 0 even then.
    if (type == 1 && WindowManager::windowAt(x, y) == this)
        destroy(serial());
    return 0;
}

void installFlyTips()
{
    setFlyTipFactory([](const char* text, const Rect& r, bool roll) -> Window* {
        const ToolkitLook& look = toolkitLook();
        auto* tip = new FlyTip(roll ? &r : nullptr);
        tip->createControl(nullptr, -1, windowStyle::Shadow, 0x9, 0, 0, 0, 0);
        tip->setTextFont(look.FLY_FS, look.FLY_FW);
        tip->setText(text);
        const Rgba& c = look.w2d_color_flytip_text;
        tip->setColors(c.r, c.g, c.b, 255);
        if (!roll)
            tip->setRect(r);
        return tip;
    });
}

} // namespace kelvra
