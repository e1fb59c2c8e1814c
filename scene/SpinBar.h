#pragma once
// The spin bar: the camera's control bar at the bottom edge of the main window over the record
// scene. Two round direction pads (turn, move) and two round buttons (zoom in, zoom out), a text
// button that puts the camera back to its start view, a text button with an arrow for the scene
// chooser, and the bar family's size grip, default-size (100) and auto-hide (101) buttons. The
// bar moves no camera itself: each pad and zoom report reaches the application at once as
// {5000, bar id, 100..103, part}, reset view is posted as {5000, bar id, 107, 0}; the
// application's camera panel does the rest.
//
// With auto-hide on ("GlobalParam.w2d_os_spinbar_autohide", default off, written to the user
// settings when the button toggles it) the bar slides down a while after the record scene came
// up until a 19-pixel strip shows; the mouse on the strip brings it up at once, leaving it by
// more than 50 pixels to the left, right or above slides it down again.
//
// Implemented: [x] placement by client height, layout, background, messages
//              [x] auto-hide countdown, slide, pop-up  [x] size grip (spin-bar variant)
//              [x] the scene chooser (scene/chooser): button 107 opens and closes it; Esc or a
//                  click outside closes it; a choice reaches the application posted as
//                  {5000, bar id, 104, 0}, the chooser's close message as {.., 105, 0}
//
// The chooser's top edge is kept inside the main window (on a low window it would start above
// it).
#include "scene/BarAutoHide.h"
#include "scene/BarButtons.h"
#include "scene/BarSizeGrip.h"
#include "scene/SpinBarTextButtons.h"
#include "scene/SpinButton.h"
#include "scene/chooser/SceneChooser.h"

#include <array>
#include <cstdint>
#include <memory>

namespace kelvra {

class SpinBar : public Window {
public:
    static constexpr int32_t kDefaultSizeId = 100;
    static constexpr int32_t kAutoHideId = 101;
    static constexpr int32_t kFirstSpinId = 102;   // kinds 1-4 are 102-105
    static constexpr int32_t kResetViewId = 106;
    static constexpr int32_t kSceneButtonId = 107;
    static constexpr int32_t kChooserId = 108;
    static constexpr int kPictureNames = 22;

    SpinBar();
    ~SpinBar() override;

    // The bar's height for a main-window client height.
    static int barHeight(double clientHeight);

    // The window (no parent, style 0x80), the four spin buttons, the two buttons and the grip
    // with their tips, the two text buttons, then placement. 1 made, 0 when the window could not
    // be registered.
    int create(int32_t id);
    // 22 names: pad 1 seven, pad 2 seven, button 3 three and a mask, button 4 three and a mask.
    void setPictures(const char* const names[kPictureNames]);
    // Default size and place: 7 heights wide, centred, its bottom a pixel below the client.
    void place();

    int onMessage(const Message& message) override;
    int onLayout() override;
    int onTimer() override;
    void onFrame() override;
    void drawBackground() override;
    int mouseHook(int type, int32_t flags, int x, int y) override;
    int keyHook(int type, uint32_t key, int32_t flags) override;
    void onParentResize(int width, int height) override;

    SpinButton& spinButton(int kind) { return m_spinButtons[size_t(kind - 1)]; }
    const BarAutoHide& autoHide() const { return m_autoHide; }
    DefaultSizeButton& defaultSizeButton() { return m_defaultSize; }
    AutoHideButton& autoHideButton() { return m_autoHideButton; }
    BarSizeGrip& sizeGrip() { return m_sizeGrip; }
    SpinBarTextButton& resetViewButton() { return m_resetView; }
    SpinBarArrowButton& sceneButton() { return m_sceneButton; }
    // The open scene chooser, or null.
    SceneChooser* chooser() const { return m_chooser.get(); }

private:
    void slideOut();
    void popUp();
    void openChooser();
    void closeChooser();

    BarSizeGrip m_sizeGrip { BarGripKind::SpinBar };
    DefaultSizeButton m_defaultSize { BarVariant::SpinOrToolBar };
    AutoHideButton m_autoHideButton;
    SpinBarTextButton m_resetView;
    SpinBarArrowButton m_sceneButton;
    BarAutoHide m_autoHide;
    std::array<SpinButton, 4> m_spinButtons { SpinButton(1), SpinButton(2), SpinButton(3), SpinButton(4) };
    std::unique_ptr<SceneChooser> m_chooser;
};

} // namespace kelvra
