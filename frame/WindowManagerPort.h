#pragma once
// What the frame needs of the widget toolkit's window manager. The toolkit builds on the frame,
// so the frame calls it through this interface: the toolkit installs its implementation with
// setWindowManager() at start-up. Until it does, a quiet stand-in answers "not taken" to every
// input and delivers posted application messages itself on the timer tick.
//
// The input entry points answer as the toolkit's dispatch does: for mouse and command events
// non-zero means taken (the scene must not see it); for character and key events 1 taken,
// -101 "offer it again later", 0 not taken; onSetCursor -100 when no window chose a cursor.

#include "platform/gui/InputRecord.h"
#include "platform/gui/WinMessages.h"
#include "widgets/Message.h"

#include <cstdint>

namespace kelvra {

class WindowManagerPort {
public:
    virtual ~WindowManagerPort() = default;

    // Life of the manager (window creation and close).
    virtual void init() { }
    virtual void shutdown() { }

    // Passes over all windows.
    virtual void onFrame() { }
    // Whether a toolkit window moves by itself (an opening form, a rolling tip, a button held
    // down that repeats): the frame keeps stepping while it does.
    virtual bool animating() { return false; }
    virtual void drawAll() { }
    virtual void onTimer();
    virtual void onResize() { }
    virtual void showTopLevel(int /*flag*/) { }

    // Messages: a broadcast to every window and then the application; a message posted to the
    // application, delivered on a later timer tick; dropping everything posted.
    virtual void broadcast(const Message& message);
    virtual void postAppMessage(const Message& message);
    virtual void clearPosted();
    // Hands an application event to its sender window's own handler; answers its result.
    virtual int windowAppEvent(const Message&) { return 0; }

    // Modal state: a form open above everything, a popup menu loop running.
    virtual bool modalFormAbove() { return false; }
    virtual bool popupMenuLoopRunning() { return false; }
    // Closes the open menus (the menu bar's keyboard mode or every popup menu).
    virtual void closeMenus() { }

    // Input entry points (main-window client coordinates).
    virtual int onLButtonDown(const MouseInput&) { return 0; }
    virtual int onLButtonUp(const MouseInput&) { return 0; }
    virtual int onRButtonDown(const MouseInput&) { return 0; }
    virtual int onRButtonUp(const MouseInput&) { return 0; }
    virtual int onLButtonDblClk(const MouseInput&) { return 0; }
    virtual int onMouseMove(const MouseInput&) { return 0; }
    virtual int onMouseWheel(const MouseInput&) { return 0; }
    virtual int onSetCursor() { return NoCursorChosen; }
    virtual int onCommand(uintptr_t, intptr_t) { return 0; }
    virtual int onChar(const KeyInput&) { return 0; }
    virtual int onKeyDown(const KeyInput&) { return 0; }
    virtual int onKeyUp(const KeyInput&) { return 0; }
};

// The installed window manager (never null: the stand-in until the toolkit installs its own).
WindowManagerPort& windowManager();
// Installs the toolkit's manager; null puts the stand-in back. The caller keeps ownership.
void setWindowManager(WindowManagerPort* manager);

} // namespace kelvra
