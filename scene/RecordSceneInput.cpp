// The record scene's mouse, wheel and key handling: a left click picks the card under the mouse
// and flies to it (or bursts it in delete mode), a click beside the cards flies back; a right drag
// turns the camera (mouse-look) and a right press without a drag is a right click on a card; the
// wheel and the Up and Down keys step through the records; Page Up and Page Down jump a page,
// Home and End to the first and the last page, as a thumb let go there would. Every left or right
// press on the scene stops the camera panel's buttons from running on.
#include "scene/RecordScene.h"

#include "frame/ClickRippleEffect.h"
#include "frame/Effect.h"
#include "platform/gui/GlWindow.h"
#include "scene/CameraController.h"
#include "scene/Cursor3D.h"
#include "scene/ScenePicking.h"
#include "scene/SpinButton.h"
#include "widgets/controls/MenuWindow.h"

#include <algorithm>
#include <memory>

namespace kelvra {

namespace {

constexpr uint32_t kVkControl = 17;
constexpr uint32_t kVkPageUp = 33;
constexpr uint32_t kVkPageDown = 34;
constexpr uint32_t kVkEnd = 35;
constexpr uint32_t kVkHome = 36;
constexpr uint32_t kVkUp = 38;
constexpr uint32_t kVkDown = 40;
constexpr int kWheelNotch = 120;
// A right press counts 1 and then one more per move; it is a click while the count stays below
// this (fewer than nine moves).
constexpr int32_t kRightClickCountLimit = 10;
// Sound slot 9, "click.wav".
constexpr int kSoundClick = 9;
constexpr double kRippleSpeed = 2.0;

bool cameraFlying(const CameraController& camera)
{
    return camera.mode() == CameraController::kFlyToCard || camera.mode() == CameraController::kFlyBack;
}

} // namespace

int RecordScene::pick(int x, int y)
{
    if (!platform::gui::hasCurrentContext())
        return -1;
    const int slot = ScenePicking::pick(x, y, m_perPage, [this] { render(); });
    setProjection();
    return slot;
}

int RecordScene::onLButtonDown(const MouseInput& in)
{
    // A click on the scene stops a camera pad that runs on after its release.
    spinActive() = 0;
    CameraController& camera = CameraController::instance();
    // A click while the camera flies is ignored.
    if (cameraFlying(camera))
        return 0;
    SceneInputState& input = SceneManager::state();
    input.dragActive = 1;
    // With mouse-look the left button turns the drag into a dolly; nothing is picked.
    if (input.mouseLook)
        return 0;
    std::unique_ptr<Effect> ripple = std::make_unique<ClickRippleEffect>(in.x, in.y, kRippleSpeed);
    EffectRegistry::add(-1, -1, 0, ripple);
    const int slot = pick(in.x, in.y);
    if (slot == -1) {
        // Beside the cards: back to the overview (nothing happens when the camera is there).
        camera.setMode(CameraController::kFlyBack);
        return 0;
    }
    if (m_stepRunning || m_pagingState)
        return 0;
    if (deleteMode) {
        burstRecord(slot);
        return 0;
    }
    playSound(kSoundClick);
    flyToRecord(slot);
    return 0;
}

int RecordScene::onLButtonUp(const MouseInput&)
{
    SceneManager::state().dragActive = 0;
    return 0;
}

int RecordScene::onRButtonDown(const MouseInput& in)
{
    spinActive() = 0;
    CameraController& camera = CameraController::instance();
    if (camera.mode() == CameraController::kFlyToCard)
        return 0;
    if (camera.mode() == CameraController::kFlyBack) {
        // The flight back ends at once: the camera stands at the overview.
        CameraPose overview;
        camera.overviewPose(overview);
        cameraTransform() = overview.toTransform();
    }
    if (!m_stepRunning && !m_pagingState && !deletionPending)
        m_rightClickMoves = 1;
    m_rightPressX = in.x;
    m_rightPressY = in.y;
    m_lastMouseX = in.x;
    m_lastMouseY = in.y;
    m_haveLastMouse = true;
    SceneManager::state().mouseLook = 1;
    if (m_services.relativeMouse)
        m_services.relativeMouse(true);
    camera.setMode(CameraController::kMouseLook);
    return 0;
}

void RecordScene::endMouseLook()
{
    SceneInputState& input = SceneManager::state();
    if (!input.mouseLook)
        return;
    input.mouseLook = 0;
    input.dragActive = 0;
    input.ctrlHeld = 0;
    CameraController::instance().setMode(CameraController::kIdle);
    // The pointer shows again where the press was.
    if (m_services.relativeMouse)
        m_services.relativeMouse(false);
}

int RecordScene::onRButtonUp(const MouseInput&)
{
    endMouseLook();
    if (m_rightClickMoves > 0 && m_rightClickMoves < kRightClickCountLimit) {
        const int slot = pick(m_rightPressX, m_rightPressY);
        m_selected = slot == -1 ? -1 : m_first + slot;
        postAction(kRightClick, m_selected);
    }
    m_rightClickMoves = 0;
    return 0;
}

void RecordScene::onFocusLost()
{
    // No button-up comes once the focus is gone: the drag ends here (no right click), so the
    // pointer is not left hidden and captured.
    endMouseLook();
    m_rightClickMoves = 0;
    SceneManager::state().dragActive = 0;
    SceneManager::state().ctrlHeld = 0;
}

int RecordScene::onMouseMove(const MouseInput& in)
{
    if (SceneManager::state().mouseLook) {
        if (m_rightClickMoves > 0)
            ++m_rightClickMoves;
        if (m_haveLastMouse)
            CameraController::instance().addMouseMotion(in.x - m_lastMouseX, in.y - m_lastMouseY);
    }
    m_lastMouseX = in.x;
    m_lastMouseY = in.y;
    m_haveLastMouse = true;
    return 0;
}

int RecordScene::onMouseWheel(const MouseInput& in)
{
    // Less than a notch does nothing; the timer lets at most five steps a second through.
    if (in.delta > -kWheelNotch && in.delta < kWheelNotch)
        return 0;
    if (!m_wheelTimer.tick() || !m_bar)
        return 0;
    if (in.delta >= kWheelNotch)
        m_bar->scrollUp();
    else
        m_bar->scrollDown();
    return 0;
}

int RecordScene::onKeyDown(const KeyInput& in)
{
    if (in.code == kVkControl)
        SceneManager::state().ctrlHeld = 1;
    // An open popup menu has the keys.
    if (popupMenuDepth() > 0)
        return 1;
    if (in.code == kVkUp && m_bar)
        m_bar->scrollUp();
    else if (in.code == kVkDown && m_bar)
        m_bar->scrollDown();
    else if (in.code == kVkPageUp || in.code == kVkPageDown || in.code == kVkHome || in.code == kVkEnd)
        pageByKey(in.code);
    return 0;
}

void RecordScene::pageByKey(uint32_t key)
{
    // Nothing to page before the first layout, and no jump while cards move: a page or step
    // running finishes first, as the bar, which is switched off meanwhile, would have it.
    if (!m_bar || m_perPage <= 0 || m_pagingState || m_stepRunning)
        return;
    const int32_t last = std::max(0, m_total - m_perPage);
    int32_t to = m_first;
    if (key == kVkPageUp)
        to = m_first - m_perPage;
    else if (key == kVkPageDown)
        to = m_first + m_perPage;
    else if (key == kVkHome)
        to = 0;
    else
        to = last;
    to = std::clamp(to, 0, last);
    if (to == m_first)
        return;
    pageTo(to, m_selected);
    listPageStart(to);
}

int RecordScene::onTimer()
{
    m_cursor->timerStep();
    return 0;
}

int RecordScene::onKeyUp(const KeyInput& in)
{
    if (in.code == kVkControl)
        SceneManager::state().ctrlHeld = 0;
    return 0;
}

} // namespace kelvra
