// MainApp's bars over the record scene: the tool bar (made, filled, removed) and the camera
// panel (made, given the scene pack's pictures, removed, and what its buttons do to the camera).
#include "app/MainApp.h"
#include "app/shell/ToolBarButtons.h"
#include "core/GlobalParam.h"
#include "scene/ToolBar.h"
#include "widgets/UiText.h"

namespace kelvra {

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

void MainApp::fillToolbar()
{
    if (!m_toolBar)
        return;
    m_toolBar->reset();
    ToolBarIconStrip& strip = m_toolBar->iconStrip();
    for (const ToolBarButton& b : toolBarButtons())
        strip.removeButton(b.command);
    const bool colour = globalParam.w2d_is_color_toolbar != 0;
    for (const ToolBarButton& b : toolBarButtons()) {
        std::string path = toolBarPicture(b, colour);
        GlobalParam::uiSharePath(path);
        m_toolBar->addItem(b.command, path.c_str(), nullptr, nullptr, uiText(b.tip).c_str());
    }
}

} // namespace kelvra
