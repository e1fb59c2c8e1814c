#pragma once
// The main menu bar: the menu bar over the record scene with the five main menus, plus a
// full-screen button (107) that switches between full screen and the framed window and a close
// button (108) that exits, seen in full screen only. In full screen the bar also shows the open
// database's file name. The setting "GlobalParam.fullscreen" follows every switch, so the next
// start opens the same way.

#include "widgets/controls/MenuBar.h"
#include "widgets/controls/PictureButton.h"

#include <functional>
#include <string>

namespace kelvra {

class MainMenuBar : public MenuBar {
public:
    static constexpr int32_t kFullScreenButton = 107;
    static constexpr int32_t kCloseButton = 108;

    // fileName: the open database's file name, drawn in full screen.
    explicit MainMenuBar(std::function<std::string()> fileName = {});
    ~MainMenuBar() override;

    // MenuBar::create, then both buttons with the bar as parent and their tips; outside full
    // screen the close button is hidden.
    int create(int32_t id, int position) override;
    int onMessage(const Message& message) override;
    int onLayout() override;
    void draw() override;

    PictureButton& fullScreenButton() { return m_fullScreen; }
    PictureButton& closeButton() { return m_close; }

private:
    bool fullScreen() const;
    void switchFullScreen();

    std::function<std::string()> m_fileName;
    PictureButton m_fullScreen { "full_screen.png" };
    PictureButton m_close { "close.png" };
};

} // namespace kelvra
