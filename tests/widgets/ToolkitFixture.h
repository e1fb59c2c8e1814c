#pragma once
// A headless toolkit for tests: a fresh window manager, the settable platform, fixed font
// metrics, a recording painter and an application handler that keeps what it receives.
// SpyWindow logs the slots it runs.

#include "core/Utf8.h"
#include "platform/Clock.h"
#include "platform/gui/ModalPump.h"
#include "widgets/Message.h"
#include "widgets/RecordingPainter.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/Window.h"
#include "widgets/WindowManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kelvra;

struct SlotCall {
    std::string slot;
    int a { 0 };
    int b { 0 };
    int c { 0 };
    bool operator==(const SlotCall&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const SlotCall& c)
{
    return os << c.slot << "(" << c.a << "," << c.b << "," << c.c << ")";
}

class SpyWindow : public Window {
public:
    explicit SpyWindow(std::vector<SlotCall>* log = nullptr, std::string name = {})
        : m_log(log)
        , m_name(std::move(name))
    {
    }

    int onLButtonDown(int32_t f, int x, int y) override { return note("LDown", f, x, y, lButtonDownAnswer); }
    int onLButtonUp(int32_t f, int x, int y) override { return note("LUp", f, x, y, 1); }
    int onRButtonDown(int32_t f, int x, int y) override { return note("RDown", f, x, y, 1); }
    int onRButtonUp(int32_t f, int x, int y) override { return note("RUp", f, x, y, 1); }
    int onLButtonDblClk(int32_t f, int x, int y) override { return note("LDbl", f, x, y, 1); }
    int onMouseMove(int32_t f, int x, int y) override { return note("Move", f, x, y, 1); }
    int onMouseWheel(int32_t f, int d, int, int) override { return note("Wheel", f, d, 0, 1); }
    int onSetCursor() override { return note("SetCursor", 0, 0, 0, cursorAnswer); }
    int onKeyDown(int key, int32_t f) override { return note("KeyDown", key, f, 0, keyAnswer); }
    int onKeyUp(int key, int32_t f) override { return note("KeyUp", key, f, 0, keyAnswer); }
    int onChar(uint32_t ch, int32_t f) override { return note("Char", int(ch), f, 0, keyAnswer); }
    int onTimer() override
    {
        note("Timer", 0, 0, 0, 0);
        if (onTimerHook)
            onTimerHook();
        return 0;
    }
    int onMessage(const Message& m) override
    {
        messages.push_back(m);
        note("Message", m.category, m.p1, m.p2, 0);
        if (onMessageHook)
            onMessageHook(m);
        return messageAnswer;
    }
    int onDestroy() override { return note("Destroy", 0, 0, 0, 0); }
    int onCaptionLButtonDown(int32_t f, int x, int y) override
    {
        note("CapLDown", f, x, y, 0);
        return Window::onCaptionLButtonDown(f, x, y);
    }
    int onCaptionLButtonUp(int32_t f, int x, int y) override
    {
        note("CapLUp", f, x, y, 0);
        return Window::onCaptionLButtonUp(f, x, y);
    }
    int onCaptionMouseMove(int32_t f, int x, int y) override
    {
        note("CapMove", f, x, y, 0);
        return Window::onCaptionMouseMove(f, x, y);
    }
    int onSetFocus(Window* previous) override { return note("SetFocus", previous ? int(previous->serial()) : -1, 0, 0, 0); }
    int onKillFocus(Window* next) override { return note("KillFocus", next ? int(next->serial()) : -1, 0, 0, 0); }
    int keyHook(int type, uint32_t key, int32_t) override { return keyHookAnswer ? note("KeyHook", type, int(key), 0, 1) : 0; }
    int mouseHook(int type, int32_t, int x, int y) override { return mouseHookAnswer ? note("MouseHook", type, x, y, 1) : 0; }

    std::vector<Message> messages;
    std::function<void(const Message&)> onMessageHook;
    std::function<void()> onTimerHook;
    int messageAnswer { 1 };
    int keyAnswer { 0 };
    int cursorAnswer { 1002 };
    int lButtonDownAnswer { 1 };
    bool keyHookAnswer { false };
    bool mouseHookAnswer { false };
    // Focus state seen by onLButtonDown: whether this window had the focus when it ran.
    bool focusedAtLButtonDown { false };

private:
    int note(const char* slot, int a, int b, int c, int answer)
    {
        if (std::string(slot) == "LDown")
            focusedAtLButtonDown = WindowManager::focus() == this;
        if (m_log)
            m_log->push_back(SlotCall { m_name.empty() ? slot : m_name + "." + slot, a, b, c });
        return answer;
    }
    std::vector<SlotCall>* m_log;
    std::string m_name;
};

// A person at the screen: a left click at a point (the pointer moved there first), in the middle
// of a window or of the window with an id, and a key pressed and released.
inline void clickAt(int x, int y)
{
    settablePlatform().setCursorPos(x, y);
    WindowManager::onMouseMove({ 0, x, y });
    WindowManager::onLButtonDown({ 0, x, y });
    WindowManager::onLButtonUp({ 0, x, y });
}
inline void clickWindow(const Window& w)
{
    clickAt(int((w.rect().left + w.rect().right) / 2), int((w.rect().top + w.rect().bottom) / 2));
}
inline void clickId(int32_t id)
{
    Window* w = WindowManager::findById(id);
    ASSERT_NE(w, nullptr) << id;
    clickWindow(*w);
}
inline void pressKey(int k)
{
    WindowManager::onKeyDown({ uint32_t(k), 0 });
    WindowManager::onKeyUp({ uint32_t(k), 0 });
}
// Typed into the focused window at the pace a person types (the fake clock 30 ms a key).
inline void typeKeys(const std::string& text)
{
    for (char32_t cp : utf8::toCodePoints(text)) {
        platform::advanceFakeMonotonicMs(30);
        WindowManager::onKeyDown({ 'K', 0 });
        WindowManager::onChar({ uint32_t(cp), 0 });
        WindowManager::onKeyUp({ 'K', 0 });
    }
}

// Runs a dialog's opener inside a scripted modal loop: `frame` until the dialog has opened and
// laid out, then each action after 40 frames (long enough for a message box's opening
// animation; a box an action opens runs the next actions in its own loop) and before 3 more,
// then 5 frames for what they posted. The script's end quits, so a dialog that does not end
// cannot hang; `endedByAction` tells whether it ended before the script ran out.
inline int playDialogScript(const std::function<void()>& frame, const std::function<int()>& opener,
    const std::vector<std::function<void()>>& actions, bool& endedByAction)
{
    ScriptedPump pump;
    for (int i = 0; i < 40; ++i)
        pump.addAction(frame);
    for (const auto& a : actions) {
        for (int i = 0; i < 40; ++i)
            pump.addAction(frame);
        pump.addAction(a);
        for (int i = 0; i < 3; ++i)
            pump.addAction(frame);
    }
    for (int i = 0; i < 5; ++i)
        pump.addAction(frame);
    setModalPump(&pump);
    const int result = opener();
    setModalPump(nullptr);
    endedByAction = pump.stepsLeft() > 0;
    return result;
}

class ToolkitTest : public testing::Test {
protected:
    void SetUp() override
    {
        WindowManager::init();
        WindowManager::clearPosted();
        setPainter(&paint);
        setToolkitFonts(nullptr);
        setToolkitPlatform(nullptr);
        toolkitLook() = ToolkitLook {};
        settablePlatform().setClientSize(1000, 800);
        settablePlatform().setCursorPos(-1000, -1000);
        setAppMessageHandler([this](const Message& m) {
            appMessages.push_back(m);
            return appAnswer;
        });
    }
    void TearDown() override
    {
        WindowManager::shutdown();
        WindowManager::clearPosted();
        setAppMessageHandler(nullptr);
        setPainter(nullptr);
    }

    RecordingPainter paint;
    std::vector<Message> appMessages;
    int appAnswer { 7 };
};
