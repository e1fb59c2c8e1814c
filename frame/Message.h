#pragma once
// The record every window, control, scene and the application pass to each other:
// {sender, category, p1, p2, p3}. Messages live in memory only; the parameter words are
// pointer-sized because some carry pointers (a window text, a sender).

#include <cstdint>

class Window;

struct Message {
    Window* sender { nullptr };
    int32_t category { 0 };
    intptr_t p1 { 0 };
    intptr_t p2 { 0 };
    intptr_t p3 { 0 };
};

// Categories the frame itself sends or handles.
constexpr int32_t kMsgCommand = 5000;     // control notification or command {5000, id, code, value}
constexpr int32_t kMsgBroadcast = 5004;   // broadcast to all windows and the application
constexpr int32_t kMsgTransition = 5007;  // transition phase {5007, operation, 1 | 2 | 3}
