/*
 * Builds and places the bar, turns its children's notifications into application commands and
 * hides or shows it. Children report to onMessage, which handles the size and auto-hide buttons
 * and the chooser here and forwards the rest. Hiding runs through m_autoHide: onTimer counts down,
 * slideOut sets a target, onFrame steps towards it, and mouseHook starts a slide or brings the bar
 * back. An open chooser blocks both slideOut and popUp, so m_chooser may be non-null only while a
 * chooser really exists.
 */
#include "scene/SpinBar.h"

#include "core/GlobalParam.h"
#include "core/IniFile.h"
#include "frame/Scene.h"
#include "scene/BarBackground.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/MenuWindow.h"

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

constexpr int32_t kRecordSceneId = 103;
constexpr double kVisibleStrip = 19;

bool recordSceneActive() { return SceneManager::activeSceneId() == kRecordSceneId; }

double clientBottom()
{
    Rect client;
    getAppClientRect(client);
    return client.bottom;
}

} // namespace

SpinBar::SpinBar()
    : m_autoHideButton(&globalParam.w2d_os_spinbar_autohide, 0)
{
    m_autoHide.shown = globalParam.w2d_os_spinbar_autohide == 1 ? 1 : 0;
}

SpinBar::~SpinBar()
{
    closeChooser();
}

// The limits are exclusive, so a height that equals one falls into the next step: 767 gives 80,
// 768 gives 110 and 900 gives 120. Only exactly 1024 gives 138; anything above it gives 148.
int SpinBar::barHeight(double clientHeight)
{
    if (clientHeight < 768)
        return 80;
    if (clientHeight < 864)
        return 110;
    if (clientHeight < 960)
        return 120;
    if (clientHeight < 1024)
        return 128;
    if (clientHeight == 1024)
        return 138;
    return 148;
}

int SpinBar::create(int32_t id)
{
    if (!Window::create(nullptr, id, "", windowKind::Plain, 0x80, 0, 0, 0, 0))
        return 0;
    for (int kind = 1; kind <= 4; ++kind)
        spinButton(kind).create(this, kFirstSpinId + kind - 1);
    m_defaultSize.createBarButton(this, kDefaultSizeId);
    m_defaultSize.setTipText(uiText(4047).c_str());
    m_autoHideButton.createBarButton(this, kAutoHideId);
    m_autoHideButton.setTipText(uiText(4048).c_str());
    m_sizeGrip.create(this);
    m_sizeGrip.setTipText(uiText(4049).c_str());
    m_resetView.createTextButton(this, kResetViewId, uiText(4051).c_str());
    m_sceneButton.createTextButton(this, kSceneButtonId, uiText(4050).c_str());
    place();
    return 1;
}

void SpinBar::setPictures(const char* const names[kPictureNames])
{
    // Pads: seven names each; buttons: three and a mask, the three unused slots empty.
    spinButton(1).setPictures(names);
    spinButton(2).setPictures(names + 7);
    for (int kind = 3; kind <= 4; ++kind) {
        // Kind 3 reads names 14 to 17 and kind 4 names 18 to 21, which uses up the 22. The mask
        // moves from fourth place to the seventh, where SpinButton expects it.
        const char* const* n = names + 14 + (kind - 3) * 4;
        const char* seven[SpinButton::kNames] = { n[0], n[1], n[2], nullptr, nullptr, nullptr, n[3] };
        spinButton(kind).setPictures(seven);
    }
}

void SpinBar::place()
{
    Rect client;
    getAppClientRect(client);
    const double H = client.height();
    const double h = barHeight(H);
    // Rect takes left, right, top, bottom. A client 900 high gives a bar 120 high and 840 wide
    // with its top at 780; centring then needs this width, and the shift below moves it to
    // 781..901.
    setRect(Rect { 0, 7 * h, H - h, H });
    applyPlacement(placement::CenterX);
    Rect r = rect();
    r.top += 1;
    r.bottom += 1;
    setRect(r);
}

int SpinBar::onLayout()
{
    Rect c;
    getClientRect(c);
    const double l = c.left, r = c.right, t = c.top, b = c.bottom;
    const double mid = l + (r - l) / 2 - 11;
    // The first pad's side is the bar height less 28, and each later button is the one before
    // divided by 1.4. A bar 840 by 120 gives a side of 92 with the pad at x 371 to 463; the next
    // starts at 473 with a side of about 65.7. All are centred on cy, which lies below the bar's
    // middle to leave room for the small buttons at the top.
    const double e = b - t - 28;
    const double cy = (t + 17 + b) / 2;
    m_sizeGrip.move(mid, t + 4, 21, 16);
    m_autoHideButton.move(mid - 22, t + 4, 21, 16);
    m_defaultSize.move(mid + 22, t + 4, 21, 16);
    double x = (r - l) / 2 - e / 2 - 3;
    double side = e;
    for (int kind = 1; kind <= 4; ++kind) {
        spinButton(kind).move(x, cy - side / 2, side, side);
        x += side + 10;
        side /= 1.4;
    }
    setFont(globalParam.SP_FS, globalParam.SP_FW);
    // x is now the right edge of the fourth button plus 10.
    const double height = b - t;
    m_resetView.move(x, cy - height / 2, r - x, height);
    const double sceneLeft = l + 20;
    // The width ends the button left of the first pad. In an 840 by 120 bar it runs from 20 to
    // 357, and the pad starts at 371.
    m_sceneButton.move(sceneLeft, cy - height / 2, (r - l) / 2 - (b - t) / 2 - 3 - sceneLeft, height);
    return 0;
}

void SpinBar::drawBackground()
{
    Rect c;
    getClientRect(c);
    if (globalParam.w2d_os_spinbar_border) {
        const int32_t* k = globalParam.w2d_color_os_spinbar_border;
        // A negative alpha in the setting is passed on as -1 and larger ones are capped at 255.
        frameRect(Rect { c.left + 1, c.right, c.top + 1, c.bottom + 1 }, k[0], k[1], k[2], k[3] < 0 ? -1 : std::min(k[3], 255));
    }
    const Rect R { c.left + 2, c.right, c.top + 2, c.bottom };
    fillBarBands(*this, R, R.top + R.height() / 1.78, globalParam.w2d_os_spinbar_alpha_back);
}

int SpinBar::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case kDefaultSizeId:
        place();
        break;
    case kAutoHideId:
        // The setting is flipped in memory first, so the value written to the settings is the new
        // one.
        globalParam.w2d_os_spinbar_autohide = globalParam.w2d_os_spinbar_autohide ? 0 : 1;
        writeSettingInt("Global", "GlobalParam.w2d_os_spinbar_autohide", globalParam.w2d_os_spinbar_autohide);
        break;
    case kFirstSpinId:
    case kFirstSpinId + 1:
        // The pads: which part is pressed.
        return sendAppCommand(msg::Notify, id(), 100 + (message.p1 - kFirstSpinId), message.p2);
    // A zoom button has no parts, so 0 stands in the part's place. Control 104 is reported as 102
    // and control 105 as 103.
    case kFirstSpinId + 2:
    case kFirstSpinId + 3:
        return sendAppCommand(msg::Notify, id(), 100 + (message.p1 - kFirstSpinId), 0);
    case kResetViewId:
        return postAppCommand(msg::Notify, id(), 107, 0);
    case kSceneButtonId:
        if (m_chooser)
            closeChooser();
        else
            openChooser();
        break;
    case kChooserId:
        if (message.p2 == SceneChooser::kChosen) {
            // The choice is copied out first because closing destroys the chooser the message came
            // from.
            const intptr_t chosen = message.p3;
            closeChooser();
            return postAppCommand(msg::Notify, id(), 104, chosen);
        }
        if (message.p2 == SceneChooser::kChosen + 1) {
            closeChooser();
            return postAppCommand(msg::Notify, id(), 105, 0);
        }
        break;
    default:
        break;
    }
    return 0;
}

int SpinBar::onTimer()
{
    // The scene test comes first, so the countdown is stepped only while the record scene is
    // active.
    if (recordSceneActive() && m_autoHide.tick(globalParam.InitAutoHideTimer, globalParam.w2d_os_spinbar_autohide == 1))
        slideOut();
    return 0;
}

void SpinBar::openChooser()
{
    // The caption box is filled in when the button draws, so it has a useful place only after the
    // first draw. It is in the button's window coordinates and must be converted before the
    // chooser is placed by it.
    Rect box = m_sceneButton.captionBox();
    m_sceneButton.clientToScreenRect(&m_sceneButton, box);
    const double L = box.left, T = box.top;
    // On a window lower than the panel the top would lie above the client area.
    Rect client;
    getAppClientRect(client);
    // With the client's top at 0 and the caption at 500, 500 - 550 would be -50, so 0 is used.
    const double top = std::max(T - 550, client.top);
    m_chooser = std::make_unique<SceneChooser>(L - 16, T - 8, L + 300, top);
    // A chooser that could not be created is dropped at once; otherwise the bar would count as
    // having an open chooser and could neither slide out nor pop up.
    if (m_chooser->create(this, kChooserId))
        m_chooser->startAnimation(3, -1);
    else
        m_chooser.reset();
}

void SpinBar::closeChooser()
{
    m_chooser.reset();
}

int SpinBar::keyHook(int type, uint32_t key, int32_t)
{
    if (type == hookType::KeyDown && key == 27 && m_chooser) {
        closeChooser();
        return 1;
    }
    return 0;
}

void SpinBar::slideOut()
{
    if (m_chooser)
        return;
    // The slide is measured on the top edge: with the client's bottom at 900 the target is 881.
    m_autoHide.startSlide(rect().top, clientBottom() - kVisibleStrip);
}

void SpinBar::onFrame()
{
    if (!m_autoHide.sliding)
        return;
    const double height = rect().height();
    // The speed is four bar heights per second: a bar 120 high moves 8 pixels in a frame at a
    // frame factor of 60.
    const double moved = m_autoHide.stepSlide(4 * height / GlobalParam::frameFactor());
    Rect r = rect();
    if (m_autoHide.sliding) {
        r.top += moved;
        r.bottom += moved;
    } else {
        // stepSlide has just ended the slide, so the bar is put exactly on the target instead of
        // adding the last step, and the height taken before keeps its size.
        r.top = m_autoHide.slideTarget;
        r.bottom = r.top + height;
    }
    setRect(r);
}

void SpinBar::popUp()
{
    if (m_chooser)
        return;
    Rect r = rect();
    const double height = r.height();
    // The bar returns in one step, with its bottom a pixel below the client as in place().
    r.bottom = clientBottom() + 1;
    r.top = r.bottom - height;
    setRect(r);
    m_autoHide.popUp();
}

int SpinBar::mouseHook(int type, int32_t, int x, int y)
{
    // A press inside the chooser is left alone here; one outside closes it and goes on to its
    // target unless it hit the scene button.
    if (m_chooser && (type == hookType::LButtonDown || type == hookType::RButtonDown)
        && !m_chooser->rect().contains(x, y)) {
        closeChooser();
        // The same click on the scene button must not open it again.
        return m_sceneButton.rect().contains(x, y) ? 1 : 0;
    }
    if (type != hookType::MouseMove || globalParam.w2d_os_spinbar_autohide != 1
        || !m_autoHide.armed(globalParam.InitAutoHideTimer))
        return 0;
    if (popupMenuDepth() > 0 || WindowManager::mouseCapture())
        return 0;
    Rect area = rect();
    // A shown bar has a margin of 50 pixels, so small moves off its edge do not hide it; a hidden
    // one answers only to its own rectangle. The bottom gets no margin because the bar sits on the
    // client's lower edge.
    if (m_autoHide.shown) {
        area.left -= 50;
        area.right += 50;
        area.top -= 50;
        if (!area.contains(x, y))
            slideOut();
    } else if (area.contains(x, y) && !WindowManager::topForm()) {
        popUp();
    }
    return 0;
}

void SpinBar::onParentResize(int, int)
{
    if (recordSceneActive())
        m_autoHide.afterResize(globalParam.InitAutoHideTimer);
    place();
}

} // namespace kelvra
