#pragma once
// The one record windows, their forms and the application talk through. A message is sent (the
// receiver runs at once) or posted (kept on the window manager's stack and delivered on a later
// timer tick, see WindowManager.h). The words are pointer-sized, so a word may carry a pointer
// (a text for the window title, say) on this 64-bit machine.

#include <cstdint>
#include <functional>

namespace kelvra {

class Window;

// Categories and codes more than one window relies on.
namespace msg {
constexpr int32_t Notify = 5000;      // p1 control or command id, p2 event code, p3 value
constexpr int32_t Broadcast = 5004;   // p1 1 before a popup loop, 2 after one chose nothing, 3 settings reread
constexpr int32_t Transition = 5007;  // p1 operation id, p2 stage 1..3
constexpr int32_t Changed = 1000;
constexpr int32_t Clicked = 1001;
constexpr int32_t IdCancel = 5003;
constexpr int32_t IdOk = 5004;
constexpr int32_t IdYes = 5005;
constexpr int32_t IdNo = 5006;
constexpr int32_t IdNext = 5008;
constexpr int32_t IdBack = 5009;
} // namespace msg

struct Message {
    Window* sender { nullptr };
    int32_t category { 0 };
    intptr_t p1 { 0 };
    intptr_t p2 { 0 };
    intptr_t p3 { 0 };

    // p3 := 0.
    void set(int32_t cat, intptr_t a, intptr_t b, Window* from);
    void setAll(int32_t cat, intptr_t a, intptr_t b, intptr_t c, Window* from);
};

// The application's message handler (the application frame's message operation). Everything
// addressed to no window, or to a window that has gone, ends here. The frame installs it; with
// none installed such messages are dropped and the calls answer 0.
using AppMessageHandler = std::function<int(const Message&)>;
void setAppMessageHandler(AppMessageHandler handler);
bool hasAppMessageHandler();

// {no sender, category, p1, p2, p3} to the application at once; 0 when there is no handler.
int appEvent(int32_t category, intptr_t p1, intptr_t p2, intptr_t p3);
// The record's words to the application; its sender is not passed on.
int appMessage(const Message& message);
// Clear the record's sender, then appMessage.
int sendAppMessage(Message& message);
int sendAppCommand(int32_t category, intptr_t p1, intptr_t p2, intptr_t p3);
// Clear the record's sender and post it with no target; 1 pushed, 0 the stack is full.
int postAppMessage(Message& message);
int postAppCommand(int32_t category, intptr_t p1, intptr_t p2, intptr_t p3);

} // namespace kelvra
