#pragma once
// What the toolkit needs of the display side, and nothing more: where the cursor is, which keys
// are down, the main window's mouse grab, the cursor shape, the main client area, the frame's
// deferred-key queue and the frame factor. The clock is platform/Clock.h.
//
// The frame installs its own implementation (SDL underneath); until then, and in tests, the
// toolkit runs on SettablePlatform, whose state a test sets by hand and whose calls it records.
//
// Implemented: [x] cursor position  [x] key state  [x] capture (recorded)  [x] cursor shape
//              [x] client area  [x] key-queue reset  [x] frame factor

#include "core/Rect.h"

#include <cstdint>
#include <vector>

namespace kelvra {

// Windows virtual-key numbers the toolkit itself tests.
namespace vkey {
constexpr int Back = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Shift = 16;
constexpr int Control = 17;
constexpr int Menu = 18;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int Prior = 0x21;
constexpr int Next = 0x22;
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int Insert = 0x2D;
constexpr int Delete = 0x2E;
} // namespace vkey

// Cursor resources: the arrow, the text I-beam and the wait cursor.
namespace cursorId {
constexpr int Arrow = 1000;
constexpr int Text = 1002;
constexpr int Wait = 1003;
} // namespace cursorId

class ToolkitPlatform {
public:
    virtual ~ToolkitPlatform() = default;

    // The cursor in main-window coordinates (pixels of the client area, origin top left).
    virtual void cursorPos(int& x, int& y) = 0;
    // True while the key (a Windows virtual-key number) is held down.
    virtual bool keyDown(int virtualKey) = 0;
    // Grabs or releases the mouse for the main window. Best effort: the toolkit's own capture
    // state is what counts.
    virtual void setCapture(bool on) = 0;
    virtual void setCursor(int cursorId) = 0;
    // The main window's client area in main-window coordinates (left and top 0).
    virtual Rect clientRect() = 0;
    // Empties the frame's queue of deferred keys (a focus move makes them stale).
    virtual void resetKeyQueue() = 0;
    // The frame factor: 100 outside a frame step, 1000 / ms since the last frame inside one.
    virtual double frameFactor() = 0;
    // True while the frame's key queue hands deferred keys out again: a paced widget then takes
    // the key at once instead of deferring it a second time.
    virtual bool keyQueueReplaying() { return false; }
};

class SettablePlatform : public ToolkitPlatform {
public:
    void cursorPos(int& x, int& y) override;
    bool keyDown(int virtualKey) override;
    void setCapture(bool on) override;
    void setCursor(int cursorId) override;
    Rect clientRect() override { return m_client; }
    void resetKeyQueue() override { ++m_keyQueueResets; }
    double frameFactor() override { return m_frameFactor; }
    bool keyQueueReplaying() override { return m_replaying; }

    void setCursorPos(int x, int y);
    void setKey(int virtualKey, bool down);
    void setClientSize(int width, int height);
    void setFrameFactor(double factor) { m_frameFactor = factor; }
    void setKeyQueueReplaying(bool on) { m_replaying = on; }

    bool captured() const { return m_captured; }
    int currentCursor() const { return m_cursor; }
    const std::vector<int>& cursorHistory() const { return m_cursorHistory; }
    int keyQueueResets() const { return m_keyQueueResets; }

private:
    int m_x { 0 };
    int m_y { 0 };
    bool m_keys[256] {};
    bool m_captured { false };
    int m_cursor { cursorId::Arrow };
    std::vector<int> m_cursorHistory;
    Rect m_client { 0, 1024, 0, 768 };
    int m_keyQueueResets { 0 };
    double m_frameFactor { 100.0 };
    bool m_replaying { false };
};

// The installed platform; a SettablePlatform owned by the toolkit when none is installed.
ToolkitPlatform& toolkitPlatform();
// Installs a platform (not owned); null goes back to the built-in SettablePlatform.
void setToolkitPlatform(ToolkitPlatform* platform);
// The built-in one, for tests to drive.
SettablePlatform& settablePlatform();

} // namespace kelvra
