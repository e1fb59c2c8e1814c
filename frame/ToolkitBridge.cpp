#include "frame/ToolkitBridge.h"

#include "frame/AppFrame.h"
#include "frame/FrameToolkitPlatform.h"
#include "frame/WindowManagerPort.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/ModalPump.h"
#include "widgets/LookFromSettings.h"
#include "widgets/Window.h"
#include "widgets/WindowManager.h"

namespace kelvra {

namespace {

class ToolkitWindowManager : public WindowManagerPort {
public:
    void init() override { WindowManager::init(); }
    void shutdown() override { WindowManager::shutdown(); }
    void onFrame() override { WindowManager::onFrame(); }
    void drawAll() override { WindowManager::drawAll(); }
    void onTimer() override { WindowManager::onTimer(); }
    void onResize() override { WindowManager::onResize(); }
    void showTopLevel(int flag) override { WindowManager::showTopLevel(flag); }
    void broadcast(const Message& message) override
    {
        Message copy = message;
        WindowManager::broadcast(copy);
    }
    void postAppMessage(const Message& message) override
    {
        Message copy = message;
        kelvra::postAppMessage(copy);
    }
    void clearPosted() override { WindowManager::clearPosted(); }
    int windowAppEvent(const Message& message) override
    {
        return message.sender ? message.sender->onAppEvent(message) : 0;
    }
    bool modalFormAbove() override { return WindowManager::modalFormAbove(nullptr) != 0; }
    // Popup menus are not part of the toolkit yet: no menu loop can run.
    bool popupMenuLoopRunning() override { return false; }

    int onLButtonDown(uintptr_t k, int x, int y) override { return WindowManager::onLButtonDown(flags(k), x, y); }
    int onLButtonUp(uintptr_t k, int x, int y) override { return WindowManager::onLButtonUp(flags(k), x, y); }
    int onRButtonDown(uintptr_t k, int x, int y) override { return WindowManager::onRButtonDown(flags(k), x, y); }
    int onRButtonUp(uintptr_t k, int x, int y) override { return WindowManager::onRButtonUp(flags(k), x, y); }
    int onLButtonDblClk(uintptr_t k, int x, int y) override { return WindowManager::onLButtonDblClk(flags(k), x, y); }
    int onMouseMove(uintptr_t k, int x, int y) override { return WindowManager::onMouseMove(flags(k), x, y); }
    int onMouseWheel(uintptr_t k, int delta, int x, int y) override
    {
        return WindowManager::onMouseWheel(flags(k), delta, x, y);
    }
    int onSetCursor() override { return WindowManager::onSetCursor(); }
    int onCommand(uintptr_t w, intptr_t l) override
    {
        return WindowManager::onCommand(static_cast<int32_t>(w), static_cast<int32_t>(l));
    }
    int onChar(uint32_t ch, intptr_t l) override { return WindowManager::onChar(ch, static_cast<int32_t>(l)); }
    int onKeyDown(int key, intptr_t l) override { return WindowManager::onKeyDown(key, static_cast<int32_t>(l)); }
    int onKeyUp(int key, intptr_t l) override { return WindowManager::onKeyUp(key, static_cast<int32_t>(l)); }

private:
    static int32_t flags(uintptr_t keys) { return static_cast<int32_t>(keys & 0xFFFF); }
};

} // namespace

void installToolkit()
{
    static ToolkitWindowManager manager;
    static FrameToolkitPlatform display;
    static GuiModalPump pump;
    setWindowManager(&manager);
    setToolkitPlatform(&display);
    setModalPump(&pump);
    followSettings();
    setAppMessageHandler([](const Message& message) {
        AppFrame* app = AppFrame::instance();
        return app ? app->onMessage(message) : 0;
    });
}

} // namespace kelvra
