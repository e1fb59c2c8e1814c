/*
 * Connects the widget toolkit and the frame in both directions. Calls the frame makes on its
 * window-manager port are forwarded to the toolkit's WindowManager, while the toolkit is given the
 * frame's display, modal pump and icon source. Application messages and the drawing callbacks go
 * the other way, to whichever AppFrame exists when they run. Installation only stores these
 * connections and the objects behind them, so no AppFrame is needed at that point.
 */
#include "frame/ToolkitBridge.h"

#include "frame/AppFrame.h"
#include "frame/FrameToolkitPlatform.h"
#include "frame/WindowManagerPort.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/ModalPump.h"
#include "widgets/LookFromSettings.h"
#include "widgets/Window.h"
#include "widgets/controls/MenuWindow.h"
#include "widgets/controls/ToolkitServices.h"
#include "widgets/gl/ThemeFileIcons.h"
#include "widgets/gl/ToolkitDrawing.h"
#include "widgets/WindowManager.h"

namespace kelvra {

namespace {

// A stateless adapter: almost every method passes straight through, and the few with a body adjust
// a parameter or guard against a missing sender.
class ToolkitWindowManager : public WindowManagerPort {
public:
    void init() override { WindowManager::init(); }
    void shutdown() override { WindowManager::shutdown(); }
    void onFrame() override { WindowManager::onFrame(); }
    bool animating() override { return WindowManager::anyAnimating(); }
    void drawAll() override { WindowManager::drawAll(); }
    void onTimer() override { WindowManager::onTimer(); }
    void onResize() override { WindowManager::onResize(); }
    void showTopLevel(int flag) override { WindowManager::showTopLevel(flag); }
    void broadcast(const Message& message) override
    {
        // The window manager gets a copy, so the caller's const message stays as it was.
        Message copy = message;
        WindowManager::broadcast(copy);
    }
    void postAppMessage(const Message& message) override
    {
        Message copy = message;
        // The namespace qualifier is needed: inside this class the bare name finds this method
        // first, and the call would recurse without end.
        kelvra::postAppMessage(copy);
    }
    void clearPosted() override { WindowManager::clearPosted(); }
    int windowAppEvent(const Message& message) override
    {
        // The message goes directly to the window it names as sender, not through the window
        // manager; without a sender the answer is 0.
        return message.sender ? message.sender->onAppEvent(message) : 0;
    }
    bool modalFormAbove() override { return WindowManager::modalFormAbove(nullptr) != 0; }
    bool popupMenuLoopRunning() override { return popupMenuDepth() > 0; }
    void closeMenus() override { closeAllPopupMenus(); }

    int onLButtonDown(const MouseInput& in) override { return WindowManager::onLButtonDown(in); }
    int onLButtonUp(const MouseInput& in) override { return WindowManager::onLButtonUp(in); }
    int onRButtonDown(const MouseInput& in) override { return WindowManager::onRButtonDown(in); }
    int onRButtonUp(const MouseInput& in) override { return WindowManager::onRButtonUp(in); }
    int onLButtonDblClk(const MouseInput& in) override { return WindowManager::onLButtonDblClk(in); }
    int onMouseMove(const MouseInput& in) override { return WindowManager::onMouseMove(in); }
    int onMouseWheel(const MouseInput& in) override { return WindowManager::onMouseWheel(in); }
    int onSetCursor() override { return WindowManager::onSetCursor(); }
    int onCommand(uintptr_t w, intptr_t l) override
    {
        // Both parameters are narrowed to 32 bits, so callers must pass command values that fit,
        // not pointers.
        return WindowManager::onCommand(static_cast<int32_t>(w), static_cast<int32_t>(l));
    }
    int onChar(const KeyInput& in) override { return WindowManager::onChar(in); }
    int onKeyDown(const KeyInput& in) override { return WindowManager::onKeyDown(in); }
    int onKeyUp(const KeyInput& in) override { return WindowManager::onKeyUp(in); }
};

} // namespace

void installToolkit()
{
    // The setters receive addresses, so these objects are static and remain valid after the
    // function returns.
    static ToolkitWindowManager manager;
    static FrameToolkitPlatform display;
    static GuiModalPump pump;
    setWindowManager(&manager);
    setToolkitPlatform(&display);
    setModalPump(&pump);
    followSettings();
    static ThemeFileIcons icons;
    setFileIconSource(&icons);
    // Fly tips and the edit menu: the same services the gallery and the viewers get.
    installToolkitServices();
    setAppMessageHandler([](const Message& message) {
        // The application is looked up for each message, so the handler can be installed before it
        // exists; until then messages are answered with 0.
        AppFrame* app = AppFrame::instance();
        return app ? app->onMessage(message) : 0;
    });
}

void installToolkitDrawingOverFrame()
{
    installToolkitDrawing(
        [](double depth) {
            // Looked up on each pass for the same reason: with no application the mode switch is
            // simply skipped.
            if (AppFrame* app = AppFrame::instance())
                app->set2DMode(float(depth));
        },
        [] {
            if (AppFrame* app = AppFrame::instance())
                app->sceneProjection();
        });
}

} // namespace kelvra
