// The posted-message stack: 1000 entries, drained last in, first out on every timer tick. Each
// entry names its target and its sender by serial, so a window that goes away before the drain
// is neither called nor handed to anyone as a sender, and what was posted to it is dropped.

#include "platform/gui/FrameDemand.h"
#include "widgets/Window.h"
#include "widgets/WindowManager.h"

#include <array>

namespace kelvra {

namespace WindowManager {

namespace {

struct PostedMessage {
    Message message;
    int64_t target { NoSerial };
    int64_t sender { NoSerial };
};

struct Stack {
    std::array<PostedMessage, PostedCapacity> entries;
    int count { 0 };
};

Stack& stack()
{
    static Stack s;
    return s;
}

} // namespace

int post(Window* target, const Message& message)
{
    Stack& s = stack();
    if (s.count >= PostedCapacity)
        return 0;
    PostedMessage& e = s.entries[size_t(s.count)];
    e.message = message;
    // A target outside the table can never be found again: it is the application's.
    e.target = isRegistered(target) ? target->serial() : NoSerial;
    e.sender = isRegistered(message.sender) ? message.sender->serial() : NoSerial;
    ++s.count;
    return 1;
}

int deliverPosted()
{
    Stack& s = stack();
    if (s.count > 0)
        frameDemand::request();
    while (s.count > 0) {
        --s.count;
        const PostedMessage e = s.entries[size_t(s.count)];
        Message m = e.message;
        if (m.sender && findBySerial(e.sender) != m.sender)
            m.sender = nullptr;
        if (e.target == NoSerial)
            appMessage(m);
        else if (Window* w = findBySerial(e.target))
            w->onMessage(m);
        // A message for a window that went before the drain goes with it. Handed to the
        // application instead, a control's report would read as one of its commands: a list's
        // id 100 and code 1003 (the focus left it) is the command Save.
    }
    return 1;
}

void clearPosted() { stack().count = 0; }

int postedCount() { return stack().count; }

namespace {
bool reachedByBroadcast(int32_t kind, bool withButtons)
{
    return kind == windowKind::Plain || kind == windowKind::Form || kind == windowKind::MenuBar || kind == windowKind::ToolBar
        || (withButtons && kind == windowKind::Button);
}

std::vector<int64_t> serialsTopDown()
{
    std::vector<int64_t> serials;
    for (int64_t i = count() - 1; i >= 0; --i)
        serials.push_back(windowAtIndex(i)->serial());
    return serials;
}
} // namespace

void broadcast(Message& message)
{
    for (int64_t serial : serialsTopDown())
        if (Window* w = findBySerial(serial); w && reachedByBroadcast(w->kind(), true))
            w->postSelf(message);
    appMessage(message);
}

void sendToAll(Message& message)
{
    for (int64_t serial : serialsTopDown())
        if (Window* w = findBySerial(serial); w && reachedByBroadcast(w->kind(), false))
            w->sendRecord(message);
    appMessage(message);
}

} // namespace WindowManager

} // namespace kelvra
