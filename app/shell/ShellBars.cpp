// MainApp's bars over the record scene: the tool bar (made, filled, removed) and the camera
// panel (made, given the scene pack's pictures, removed, and what its buttons do to the camera).
#include "app/MainApp.h"
#include "app/shell/ToolBarButtons.h"
#include "core/GlobalParam.h"
#include "frame/Scene.h"
#include "scene/CameraController.h"
#include "scene/CameraPose.h"
#include "scene/SpinBar.h"
#include "scene/ToolBar.h"
#include "widgets/UiText.h"

#include <array>

namespace kelvra {

// A second call while the bar exists does nothing; destroyToolbar empties the pointer, so the bar
// can then be made again.
void MainApp::createToolbar()
{
    if (m_toolBar)
        return;
    // Its icons arrive as {5000, 102, command}; onMessage turns them into commands.
    m_toolBar = std::make_unique<ToolBar>();
    m_toolBar->create(int32_t(kToolBarId));
    fillToolbar();
    m_toolBar->place();
}

void MainApp::destroyToolbar()
{
    m_toolBar.reset();
}

// Can be called again on a standing bar, and does nothing without one.
void MainApp::fillToolbar()
{
    if (!m_toolBar)
        return;
    m_toolBar->reset();
    ToolBarIconStrip& strip = m_toolBar->iconStrip();
    // The icons are taken out of the strip by command before the loop below adds them again, so a
    // refill does not build on the old ones.
    for (const ToolBarButton& b : toolBarButtons())
        strip.removeButton(b.command);
    // The colour setting is read at each fill, so a change shows after the next fill.
    const bool colour = globalParam.w2d_is_color_toolbar != 0;
    for (const ToolBarButton& b : toolBarButtons()) {
        std::string path = toolBarPicture(b, colour);
        // The path is rewritten in place, so this must come before its characters are handed to
        // addItem.
        GlobalParam::uiSharePath(path);
        m_toolBar->addItem(b.command, path.c_str(), nullptr, nullptr, uiText(b.tip).c_str());
    }
}

// ---- The camera panel ------------------------------------------------------------------------------

void MainApp::createCameraPanel()
{
    if (m_cameraPanel)
        return;
    m_cameraPanel = std::make_unique<SpinBar>();
    m_cameraPanel->create(int32_t(kCameraPanelId));
    setCameraPanelPictures();
}

void MainApp::destroyCameraPanel()
{
    m_cameraPanel.reset();
}

// Reads the picture names current in globalParam at the time of the call; without a panel there is
// nothing to set.
void MainApp::setCameraPanelPictures()
{
    if (!m_cameraPanel)
        return;
    const GlobalParam& g = globalParam;
    // The position in this array decides which picture is which. The first two circles take seven
    // names each, the last two four each, 22 in all. Directions run up, right, down, left here,
    // unlike the part numbers of the camera commands, which run left, right, up, down. The
    // pointers refer to strings owned by globalParam.
    const char* const names[SpinBar::kPictureNames] = {
        g.szBmp_circle1_pos_normal.c_str(), g.szBmp_circle1_pos_mouse_on.c_str(), g.szBmp_circle1_pos_up.c_str(),
        g.szBmp_circle1_pos_right.c_str(), g.szBmp_circle1_pos_down.c_str(), g.szBmp_circle1_pos_left.c_str(),
        g.szBmp_circle1_mask.c_str(),
        g.szBmp_circle2_pos_normal.c_str(), g.szBmp_circle2_pos_mouse_on.c_str(), g.szBmp_circle2_pos_up.c_str(),
        g.szBmp_circle2_pos_right.c_str(), g.szBmp_circle2_pos_down.c_str(), g.szBmp_circle2_pos_left.c_str(),
        g.szBmp_circle2_mask.c_str(),
        g.szBmp_circle3_pos_normal.c_str(), g.szBmp_circle3_pos_mouse_on.c_str(),
        g.szBmp_circle3_pos_mouse_down.c_str(), g.szBmp_circle3_mask.c_str(),
        g.szBmp_circle4_pos_normal.c_str(), g.szBmp_circle4_pos_mouse_on.c_str(),
        g.szBmp_circle4_pos_mouse_down.c_str(), g.szBmp_circle4_mask.c_str(),
    };
    m_cameraPanel->setPictures(names);
}

// p2 carries the code and p3 the part. Only codes 100 to 103 can answer nonzero; the others return
// 0 even when they did something.
int MainApp::onCameraCommand(const Message& message)
{
    const int code = int(message.p2);
    if (code == 104) {
        // A scene pack was chosen: the chooser has made it current.
        rescanScene();
        return 0;
    }
    if (code == 107) {
        // Reset view: every repeating button stops, the camera flies to the start view.
        spinActive() = 0;
        const CameraPose pose = defaultCameraPose();
        CameraController::instance().setMode(CameraController::kFlyToPose, -1, &pose);
        return 0;
    }
    // The panel is required from here on, because the phases are read from its buttons and written
    // back to them.
    if (code < 100 || code > 103 || !m_cameraPanel)
        return 0;
    // The phases are copied out, changed and copied back, with kinds 1 to 4 at indexes 0 to 3. If
    // zoom in is pressed while zoom out runs down, {0, 0, 1, 2} comes back as {0, 0, 1, 0} with
    // result 1.
    std::array<int, 4> phases {};
    for (int kind = 1; kind <= 4; ++kind)
        phases[size_t(kind - 1)] = m_cameraPanel->spinButton(kind).phase();
    CameraPanel::Settings settings;
    settings.frameFactor = GlobalParam::frameFactor();
    settings.mouseSpeed = globalParam.mouse_speed;
    settings.tableSpin = globalParam.table_spin;
    // m_cameraMotion is a member because its speeds must carry over from one report to the next.
    const int result = m_cameraMotion.command(code, int(message.p3), phases, cameraTransform(), settings);
    // Without this write-back a stop at a bound would be lost, and a press would restart at the
    // rest speed in every report.
    for (int kind = 1; kind <= 4; ++kind)
        m_cameraPanel->spinButton(kind).setPhase(phases[size_t(kind - 1)]);
    return result;
}

void MainApp::rescanScene()
{
    // Delete mode is left and input is switched off before the transition starts.
    leaveDeleteMode();
    showWindows(0);
    inputOff();
    startTransition(109, 1, 1);
}

} // namespace kelvra
