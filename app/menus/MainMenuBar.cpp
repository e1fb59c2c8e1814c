/*
 * Adds two picture buttons and a centred file name to the menu bar. A button press arrives as a
 * Notify in onMessage, which either switches the mode or sends the exit command. The mode is asked
 * of the frame each time instead of being kept here, so layout and drawing follow the frame's
 * current state.
 */
#include "app/menus/MainMenuBar.h"

#include "core/GlobalParam.h"
#include "core/IniFile.h"
#include "frame/AppFrame.h"
#include "widgets/ToolkitLook.h"
#include "widgets/UiText.h"
#include "widgets/controls/MenuWindow.h"

namespace kelvra {

namespace {

constexpr double kButtonWidth = 24;
// The same command as the last entry of the File menu.
constexpr intptr_t kExitCommand = 1007;

} // namespace

MainMenuBar::MainMenuBar(std::function<std::string()> fileName)
    : m_fileName(std::move(fileName))
{
}

MainMenuBar::~MainMenuBar() = default;

bool MainMenuBar::fullScreen() const
{
    const AppFrame* frame = AppFrame::instance();
    return frame && frame->isFullscreen();
}

int MainMenuBar::create(int32_t id, int position)
{
    if (!MenuBar::create(id, position))
        return 0;
    m_fullScreen.createPicture(this, kFullScreenButton, "");
    m_fullScreen.setTipText(uiText(4043).c_str());
    m_close.createPicture(this, kCloseButton, "");
    m_close.setTipText(uiText(4044).c_str());
    if (!fullScreen())
        m_close.show(0);
    onLayout();
    return 1;
}

int MainMenuBar::onLayout()
{
    const int result = MenuBar::onLayout();
    Rect c;
    getClientRect(c);
    if (fullScreen()) {
        // The buttons are placed from the right edge: with c.right at 1000, close starts at 976
        // and full screen at 952.
        m_close.move(c.right - kButtonWidth, c.top, kButtonWidth, c.bottom);
        m_fullScreen.move(c.right - 2 * kButtonWidth, c.top, kButtonWidth, c.bottom);
    } else {
        m_fullScreen.move(c.right - kButtonWidth, c.top, kButtonWidth, c.bottom);
        // Out of sight: a framed window closes through its own caption button.
        m_close.move(-100, -100, -100, -100);
    }
    return result;
}

void MainMenuBar::draw()
{
    MenuBar::draw();
    if (!fullScreen() || !m_fileName)
        return;
    // Asked at every full-screen draw, so the text follows a change of document without being
    // told.
    const std::string name = m_fileName();
    if (name.empty())
        return;
    const ToolkitLook& look = toolkitLook();
    setFont(look.OSM_FS, look.OSM_FW);
    const Rgba colour = look.w2d_color_os_menu_font;
    setColors(colour.r, colour.g, colour.b, 255);
    Rect c;
    getClientRect(c);
    drawText(c, name.c_str(), -1, textAlign::CenterX | textAlign::CenterY);
}

void MainMenuBar::switchFullScreen()
{
    AppFrame* frame = AppFrame::instance();
    if (!frame)
        return;
    const int on = frame->isFullscreen() ? 0 : 1;
    globalParam.fullscreen = on;
    m_close.show(on);
    frame->switchFullScreen(on);
    // The layout reads the mode back from the frame, so it must come after the switch; earlier it
    // would place the buttons for the old mode.
    onLayout();
    writeSettingInt("Global", "GlobalParam.fullscreen", on);
}

int MainMenuBar::onMessage(const Message& message)
{
    if (message.category == msg::Notify && message.p1 == kFullScreenButton) {
        switchFullScreen();
        return 0;
    }
    if (message.category == msg::Notify && message.p1 == kCloseButton)
        sendAppCommand(msg::Notify, id(), kExitCommand, 0);
    return MenuBar::onMessage(message);
}

} // namespace kelvra
