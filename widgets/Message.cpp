/*
 * Routes messages to the application through one installed handler, either at once or by way of
 * the window manager's stack. The immediate calls all end in appEvent, which builds a fresh record
 * without a sender; the posting calls end in WindowManager::post.
 */
#include "widgets/Message.h"

#include "widgets/WindowManager.h"

#include <utility>

namespace kelvra {

namespace {
AppMessageHandler& appHandler()
{
    // Built on first use, so a handler can be installed even during another file's static
    // initialisation.
    static AppMessageHandler handler;
    return handler;
}
} // namespace

void Message::set(int32_t cat, intptr_t a, intptr_t b, Window* from)
{
    setAll(cat, a, b, 0, from);
}

void Message::setAll(int32_t cat, intptr_t a, intptr_t b, intptr_t c, Window* from)
{
    sender = from;
    category = cat;
    p1 = a;
    p2 = b;
    p3 = c;
}

void setAppMessageHandler(AppMessageHandler handler) { appHandler() = std::move(handler); }

bool hasAppMessageHandler() { return static_cast<bool>(appHandler()); }

int appEvent(int32_t category, intptr_t p1, intptr_t p2, intptr_t p3)
{
    // Calling an empty std::function would throw, so this test must come first.
    if (!appHandler())
        return 0;
    Message m;
    m.setAll(category, p1, p2, p3, nullptr);
    // A copy, so a handler that replaces itself does not run on freed state.
    AppMessageHandler handler = appHandler();
    return handler(m);
}

int appMessage(const Message& message) { return appEvent(message.category, message.p1, message.p2, message.p3); }

int sendAppMessage(Message& message)
{
    // Changes the caller's own record.
    message.sender = nullptr;
    return appMessage(message);
}

int sendAppCommand(int32_t category, intptr_t p1, intptr_t p2, intptr_t p3)
{
    Message m;
    m.setAll(category, p1, p2, p3, nullptr);
    return sendAppMessage(m);
}

int postAppMessage(Message& message)
{
    message.sender = nullptr;
    // With a null target, deliverPosted later hands the message to appMessage.
    return WindowManager::post(nullptr, message);
}

int postAppCommand(int32_t category, intptr_t p1, intptr_t p2, intptr_t p3)
{
    Message m;
    m.setAll(category, p1, p2, p3, nullptr);
    return postAppMessage(m);
}

} // namespace kelvra
