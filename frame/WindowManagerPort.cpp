/*
 * Gives the frame a window manager to call at all times: the installed one, or a static default
 * object running the base-class methods. Those share one stack of posted messages, which onTimer()
 * empties into the application.
 */
#include "frame/WindowManagerPort.h"

#include "frame/AppFrame.h"

#include <vector>

namespace kelvra {

namespace {

// The stand-in's posted stack: delivered last in first out, as the toolkit's is.
std::vector<Message>& standInPosted()
{
    static std::vector<Message> posted;
    return posted;
}

WindowManagerPort& standIn()
{
    static WindowManagerPort manager;
    return manager;
}

WindowManagerPort* g_manager = nullptr;

} // namespace

// Taking the whole stack first makes a message posted by a handler wait for the next tick, so the
// loop ends. Posting A, B, C delivers C, B, A.
void WindowManagerPort::onTimer()
{
    std::vector<Message> posted;
    posted.swap(standInPosted());
    while (!posted.empty()) {
        Message m = posted.back();
        posted.pop_back();
        if (AppFrame* app = AppFrame::instance())
            app->onMessage(m);
    }
}

void WindowManagerPort::broadcast(const Message& message)
{
    if (AppFrame* app = AppFrame::instance())
        app->onMessage(message);
}

// With 1000 messages waiting, a further one is dropped silently.
void WindowManagerPort::postAppMessage(const Message& message)
{
    if (standInPosted().size() < 1000)
        standInPosted().push_back(message);
}

void WindowManagerPort::clearPosted()
{
    standInPosted().clear();
}

WindowManagerPort& windowManager()
{
    return g_manager ? *g_manager : standIn();
}

void setWindowManager(WindowManagerPort* manager)
{
    g_manager = manager;
}

} // namespace kelvra
