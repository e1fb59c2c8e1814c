// AppFrame's window-frame operations, handed to the window chrome.
#include "frame/AppFrame.h"

#include "frame/Scene.h"
#include "frame/WindowChrome.h"
#include "frame/WindowManagerPort.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WinMessages.h"

namespace kelvra {

int AppFrame::frameHitTest(int x, int y, int width, int height) const { return m_chrome->hitTest(x, y, width, height); }

// p2 packs a screen position, hence hitTestScreen(); frameHitTest() is for callers that already
// have a position and a frame size.
int AppFrame::onNcHitTest(const Message& message)
{
    return m_chrome->hitTestScreen(lParamX(message.p2), lParamY(message.p2));
}

int AppFrame::onCaptionDblClk(const Message& message)
{
    return m_chrome->onCaptionDblClk(lParamX(message.p2), lParamY(message.p2));
}

int AppFrame::onNcLButtonDown(const Message& message)
{
    return m_chrome->onNcLButtonDown(static_cast<int>(message.p1), lParamX(message.p2), lParamY(message.p2));
}

void AppFrame::onCaptionDragMotion(int screenX, int screenY) { m_chrome->onPointerMotion(screenX, screenY); }

int AppFrame::onNcPaint(const Message&)
{
    paintCaption();
    return 0;
}

// Answering 1 lets the change of activation go ahead; the caption is repainted first because its
// look may depend on it.
int AppFrame::onNcActivate(const Message&)
{
    paintCaption();
    return 1;
}

int AppFrame::onSetText(const Message& m)
{
    // p2 carries the new window text (a NUL-terminated UTF-8 text), or null to keep the old one.
    // Only what the window shows changes: the program's name stays what the locks are named by.
    if (const auto* text = reinterpret_cast<const char*>(m.p2))
        m_windowText = text;
    // After a null p2 this sets the kept text again. Without a window the text just stays in
    // m_windowText.
    if (m_window)
        m_window->setTitle(m_windowText);
    paintCaption();
    return 1;
}

void AppFrame::paintCaption() { m_chrome->paint(); }
void AppFrame::clearWindowRegion() { m_chrome->clearShape(); }
int AppFrame::captionButtonState(int button) const { return m_chrome->captionButtonState(button); }

void AppFrame::onGetMinMaxInfo()
{
    if (m_window)
        m_window->setMinimumSize(WindowChrome::kMinimumWidth, WindowChrome::kMinimumHeight);
}

int AppFrame::switchFullScreen(int on)
{
    // Reduced to 0 or 1 so that any nonzero request equals a stored 1; asking for the current mode
    // then changes nothing and answers 0.
    on = on ? 1 : 0;
    if (on == m_fullscreen)
        return 0;
    if (on) {
        // The placement is saved while the window still has its normal geometry; saving after
        // AppGLFullScreen() would lose the place to return to.
        clearWindowRegion();
        savePlacement();
        m_fullscreen = 1;
        AppGLFullScreen();
    } else {
        m_fullscreen = 0;
        leaveFullScreen();
        int x, y, width, height, maximized;
        loadPlacement(x, y, width, height, maximized);
        if (m_window) {
            // The normal geometry is set before maximizing, so that it is what a later restore
            // goes back to.
            m_window->setGeometry(x, y, width, height);
            m_window->show();
            if (maximized)
                m_window->maximize();
        }
    }
    // m_fullscreen already holds the new mode here, and onSize() relies on that to decide whether
    // to shape the window.
    m_settings.fullscreen = on;
    if (m_window)
        onSize();
    else
        windowManager().onResize();
    return 1;
}

void AppFrame::onSize()
{
    // The old shape was made for the old size, so it goes first; in full screen none replaces it.
    m_chrome->clearShape();
    if (!m_fullscreen)
        m_chrome->applyShape();
    // The event translator needs the new client offset, or pointer positions would still be worked
    // out from the old one.
    int ox, oy;
    clientOffset(ox, oy);
    platform::gui::eventTranslator().setClientOffset(ox, oy);
    if (Scene* scene = SceneManager::activeScene())
        scene->setProjection();
    windowManager().onResize();
}

} // namespace kelvra
