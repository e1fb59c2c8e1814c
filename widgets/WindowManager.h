#pragma once
// The window manager: every live toolkit window in one table whose order is the z-order (entry 0
// at the bottom, a window registered later lies above every earlier one), the 64-bit serials,
// the keyboard focus and the two mouse captures, the posted-message stack, the passes over all
// windows and the input entry points the frame offers every event to first.
//
// Windows are referred to across time by serial, never by a kept pointer: focus, captures and
// posted messages hold serials and look the window up again, so a window that has gone is simply
// not found. Everything here runs on the UI thread.

#include "platform/gui/InputRecord.h"
#include "platform/gui/WinMessages.h"
#include "widgets/Message.h"

#include <cstdint>

namespace kelvra {

class Window;
class GroupBox;

namespace WindowManager {

constexpr int64_t TableSize = 5000;
// One entry short of the table: registration is refused from here on.
constexpr int64_t MaxWindows = TableSize - 1;
constexpr int PostedCapacity = 1000;
constexpr int64_t NoSerial = -1;

// Life of the manager, bracketing the main window's.
void init();
// Every registered window leaves the table top-down (onDestroy, then removed); only the windows
// handed over with adopt() are deleted, the others belong to their owners.
void shutdown();
// Hands a heap window over: shutdown() deletes it if it is still registered then.
void adopt(Window* window);

// Registration. Only Window::create calls registerWindow.
int registerWindow(Window* window);
int registerOnce(Window* window);
int unregisterWindow(int64_t serial);
int removeWindow(Window* window);
int compact();
int64_t count();
int isRegistered(const Window* window);

// Lookup.
Window* findBySerial(int64_t serial);
Window* findById(int32_t id);
Window* windowAt(int x, int y);
Window* topWindow();
Window* topForm();
int isForm(const Window* window);
int modalFormAbove(const Window* window);
// The entry of a window in the table (0 = bottom), -1 when not registered.
int64_t indexOf(const Window* window);
Window* windowAtIndex(int64_t index);
Window* nextChild(const Window* parent, int64_t& cursor);
Window* prevChild(const Window* parent, int64_t& cursor);
Window* topPopup();
Window* bottomPopup();
Window* popupBelow();
Window* popupAbove();

// Focus.
int setFocus(Window* window);
Window* focus();
inline Window* getFocus() { return focus(); }
Window* nextFocusable(const Window* parent);
Window* prevFocusable(const Window* parent);

// Captures. They exclude each other.
int beginDrag(Window* window);
int endDrag();
Window* dragCapture();
int setMouseCapture(Window* window);
int releaseMouseCapture();
Window* mouseCapture();

// The posted-message stack: last in, first out.
int post(Window* target, const Message& message);
int deliverPosted();
void clearPosted();
int postedCount();
void broadcast(Message& message);
void sendToAll(Message& message);

// Passes over all windows, top-down. Each visits the windows registered when it started, looked
// up again by serial at every step, so handlers may create and destroy windows freely.
int onTimer();
void onFrame();
// Whether a window moves by itself frame after frame (an opening or closing form) or a button is
// held on a window (repeating arrows, a dragged thumb or selection): frames must keep coming.
bool anyAnimating();
void onResize();
void showTopLevel(int flag);
double currentDepth();
void setCurrentDepth(double depth);

// The draw-all pass (once per rendered frame, after the scene and its effects).
void drawAll();
// Empty hooks around a window's drawing that a few widgets call too.
void afterDraw();
void beforeDraw();
// The window's group boxes in list order.
void drawGroupBoxes(Window* window);

// Input entry points (main-window coordinates). Mouse and command events: nonzero = taken.
// Keys: 1 taken, 0 not taken, -101 defer; other handler values pass through. Set-cursor: -100
// when no window chose a cursor.
int onLButtonDown(const MouseInput& in);
int onLButtonUp(const MouseInput& in);
int onRButtonDown(const MouseInput& in);
int onRButtonUp(const MouseInput& in);
int onLButtonDblClk(const MouseInput& in);
int onMouseMove(const MouseInput& in);
int onMouseWheel(const MouseInput& in);
int onSetCursor();
int onCommand(int32_t wParam, int32_t lParam);
int onChar(const KeyInput& in);
int onKeyDown(const KeyInput& in);
int onKeyUp(const KeyInput& in);

int mouseHooks(int type, int32_t flags, int x, int y);
int keyHooks(int type, uint32_t key, int32_t flags);

enum HitResult { HitBlocked = 0, HitClient = 1, HitNothing = 2, HitCaption = 3 };
int hitTest(int x, int y, Window** hit);
int handleEscTab(Window* focused, int key);

} // namespace WindowManager

// Hook types, the first argument of Window::keyHook and Window::mouseHook.
namespace hookType {
constexpr int LButtonDown = 1;
constexpr int LButtonUp = 2;
constexpr int RButtonDown = 3;
constexpr int RButtonUp = 4;
constexpr int LButtonDblClk = 5;
constexpr int MouseMove = 6;
constexpr int Wheel = 7;
constexpr int Char = 8;
constexpr int KeyDown = 9;
constexpr int KeyUp = 10;
} // namespace hookType

} // namespace kelvra
