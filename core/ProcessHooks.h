#pragma once
// Small process services of the core that the application frame calls: its start-up and
// shut-down hooks, the display gamma hook, the dropping of one pending mouse or key event, the
// restart flag of the single-instance start, and a float power.
//
// Implemented: [x] hooks (do nothing)  [x] gamma hook (leaves the display alone, answers 1)
//              [x] event dropping through a flusher the frame installs (the core has no event queue)
//              [x] restart flag set by the program entry

namespace kelvra {

void osStartupHook();
void osShutdownHook();

// Answers 1 and leaves the display's gamma ramp as it is.
int setGammaRamp(float gamma);

// Remove one pending mouse event (motion, buttons) or one pending key event of the UI thread, if
// any. They do nothing until the frame installs the function that reaches its event queue.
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
