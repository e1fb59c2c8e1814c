#pragma once
// Small process services of the core that the application frame calls: its start-up and
// shut-down hooks, the display gamma hook, the dropping of one pending mouse or key event, the
// restart flag of the single-instance start, and a float power.
//
// Implemented: [x] start-up and shut-down hooks, called by the frame as it makes and destroys
//                  its window  [x] gamma hook (leaves the display alone, answers 1)
//              [x] event dropping through a flusher the frame installs (the core has no event queue)
//              [x] restart flag set by the program entry

namespace kelvra {

// The frame calls the start-up hook as it makes its window and the shut-down hook once the
// window is gone. Events can be dropped only in between: the shut-down hook forgets the flusher,
// whose event queue went with the window.
void osStartupHook();
void osShutdownHook();
// True between the start-up and the shut-down hook.
bool osWindowOpen();

// Answers 1 and leaves the display's gamma ramp as it is.
int setGammaRamp(float gamma);

// Remove one pending mouse event (motion, buttons) or one pending key event of the UI thread, if
// any. They do nothing unless the window is open and the frame has installed the function that
// reaches its event queue.
void flushMouseMessage();
void flushKeyMessage();
enum class PendingEventKind { Mouse, Key };
using EventFlusher = void (*)(PendingEventKind kind);
void setEventFlusher(EventFlusher flusher);

// pow() of the two, computed in double precision.
float powFloat(float base, float exponent);

// 1 when this instance waited for the previous instance to finish a restart, else 0. The
// program entry sets it.
int wasRestarted();
void setWasRestarted(bool restarted);

} // namespace kelvra
