/*
 * Keeps the toolkit's windows in a bottom-to-top table with a serial map beside it, and builds
 * lookup, focus, captures, popup walks and the passes over all windows on these two.
 * registerWindow adds to both and takeOut removes from both, so they hold the same windows. Focus,
 * captures and the popup cursor are stored as serials, which resolve to null once their window has
 * gone. Window handlers may register or destroy windows, so after calling one the code looks its
 * windows up again by serial before using them.
 */
#include "widgets/WindowManager.h"

#include "platform/gui/FrameDemand.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/Window.h"
#include "widgets/WindowTableAccess.h"

#include <unordered_map>
#include <vector>

namespace kelvra {

namespace WindowManager {

namespace {

// The table keeps the z-order (compact, bottom first); the map answers lookups by serial, which
// every posted message, focus test and pass step makes.
struct State {
    std::vector<Window*> table;
    std::unordered_map<int64_t, Window*> bySerial;
    int64_t serialCounter { 0 };
    int64_t focus { NoSerial };
    int64_t mouseCapture { NoSerial };
    int64_t dragCapture { NoSerial };
    int64_t popupCursor { NoSerial };
    double depth { 0.1 };

    // Registration stops at MaxWindows, below this capacity, so push_back does not reallocate the
    // table.
    State() { table.reserve(TableSize); }
};

State& st()
{
    static State s;
    return s;
}

// The serials of the registered windows, top first: what a pass visits.
std::vector<int64_t> snapshotTopDown()
{
    // Serials rather than pointers, because a handler may delete a window the pass has not reached
    // yet.
    std::vector<int64_t> serials;
    serials.reserve(st().table.size());
    for (auto it = st().table.rbegin(); it != st().table.rend(); ++it)
        serials.push_back((*it)->serial());
    return serials;
}

int64_t indexOfSerial(int64_t serial)
{
    // The map gives no position, hence the linear scan. Serials start at 1, so NoSerial matches
    // nothing and yields -1.
    auto& t = st().table;
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i]->serial() == serial)
            return int64_t(i);
    return -1;
}

// A capture held by a window that goes would otherwise block every later capture (a dialog
// closed while one of its buttons is pressed): it ends with its window, platform capture too.
void dropCapturesOf(int64_t serial)
{
    bool dropped = false;
    if (st().mouseCapture == serial) {
        st().mouseCapture = NoSerial;
        dropped = true;
    }
    if (st().dragCapture == serial) {
        st().dragCapture = NoSerial;
        dropped = true;
    }
    // Conditional, because removing an unrelated window must not end a capture that another window
    // holds.
    if (dropped)
        toolkitPlatform().setCapture(false);
}

// Takes the entry out of the table; the z-order of the others is kept.
void takeOut(int64_t index)
{
    // detach comes last because the map and the captures are still updated by the window's serial.
    // The focus is not touched: if it was on this window, its serial simply finds nothing until a
    // caller moves it.
    Window* w = st().table[size_t(index)];
    st().table.erase(st().table.begin() + index);
    st().bySerial.erase(w->serial());
    dropCapturesOf(w->serial());
    WindowTableAccess::detach(w);
}

Window* topmostFocusable()
{
    auto& t = st().table;
    for (auto it = t.rbegin(); it != t.rend(); ++it)
        if ((*it)->style() & windowStyle::Focusable)
            return *it;
    return nullptr;
}

void resetGlobals()
{
    // Numbering restarts and the next window gets serial 1 again, so the table and the map must be
    // empty by then or serials would collide.
    st().serialCounter = 0;
    st().focus = NoSerial;
    st().mouseCapture = NoSerial;
    st().dragCapture = NoSerial;
    st().popupCursor = NoSerial;
}

bool captureHeld() { return st().mouseCapture != NoSerial || st().dragCapture != NoSerial; }

} // namespace

void init()
{
    // Windows still registered from an earlier life are left alone but forgotten.
    for (Window* w : st().table)
        WindowTableAccess::detach(w);
    st().table.clear();
    st().bySerial.clear();
    resetGlobals();
}

void shutdown()
{
    for (int64_t serial : snapshotTopDown()) {
        Window* w = findBySerial(serial);
        if (!w)
            continue;
        w->onDestroy();
        // onDestroy may have destroyed it (or others): look it up again.
        int64_t index = indexOfSerial(serial);
        if (index < 0)
            continue;
        // Must precede the delete, since takeOut still reads the window. The ownership flag is
        // read after detach, so detach has to leave it alone.
        takeOut(index);
        if (WindowTableAccess::managerOwned(w))
            delete w;
    }
    st().table.clear();
    st().bySerial.clear();
    resetGlobals();
}

void adopt(Window* window)
{
    if (window)
        WindowTableAccess::setManagerOwned(window, true);
}

int registerWindow(Window* window)
{
    if (!window || count() >= MaxWindows)
        return 0;
    // One object, one entry: a second registration would leave a dangling entry behind.
    if (isRegistered(window))
        return 0;
    int64_t serial = ++st().serialCounter;
    // The window needs its serial, table entry and map entry before setFocus below, which refuses
    // an unregistered window. The result is 1 whatever setFocus returns.
    WindowTableAccess::attach(window, serial);
    st().table.push_back(window);
    st().bySerial[serial] = window;
    frameDemand::request();
    if (window->style() & windowStyle::Focusable)
        setFocus(window);
    return 1;
}

int registerOnce(Window* window)
{
    if (!window || (window->serial() != NoSerial && st().bySerial.count(window->serial())))
        return 0;
    return registerWindow(window);
}

// Runs onDestroy while the window is still registered, then removes it and passes the focus on. 1
// also covers a handler that removed the window itself; 0 means the serial was not found.
int unregisterWindow(int64_t serial)
{
    if (serial == NoSerial)
        return 0;
    int64_t index = indexOfSerial(serial);
    if (index < 0)
        return 0;
    Window* w = st().table[size_t(index)];
    frameDemand::request();
    w->onDestroy();
    // The handler may have unregistered it already.
    index = indexOfSerial(serial);
    if (index < 0)
        return 1;
    const bool focusable = w->style() & windowStyle::Focusable;
    takeOut(index);
    if (focusable) {
        // Cleared directly so that setFocus finds no old window: no onKillFocus is sent, and the
        // next window is not refused for already holding the focus.
        st().focus = NoSerial;
        if (Window* next = topmostFocusable())
            setFocus(next);
    }
    return 1;
}

// Removes the entry without onDestroy, a frame request or a focus change. The pointer comparison
// keeps an object that carries another window's serial from removing that window.
int removeWindow(Window* window)
{
    if (!window)
        return 0;
    int64_t index = indexOfSerial(window->serial());
    if (index < 0 || st().table[size_t(index)] != window)
        return 0;
    takeOut(index);
    return 1;
}

int compact()
{
    // The table is kept compact at every removal.
    return 1;
}

int64_t count() { return int64_t(st().table.size()); }

// Reads the serial from the object, so window must still be alive; for one that may have been
// deleted, keep the serial and use findBySerial.
int isRegistered(const Window* window)
{
    if (!window || window->serial() == NoSerial)
        return 0;
    auto it = st().bySerial.find(window->serial());
    return it != st().bySerial.end() && it->second == window ? 1 : 0;
}

Window* findBySerial(int64_t serial)
{
    if (serial == NoSerial)
        return nullptr;
    auto it = st().bySerial.find(serial);
    return it == st().bySerial.end() ? nullptr : it->second;
}

Window* findById(int32_t id)
{
    auto& t = st().table;
    for (auto it = t.rbegin(); it != t.rend(); ++it)
        if ((*it)->id() == id)
            return *it;
    return nullptr;
}

Window* windowAt(int x, int y)
{
    auto& t = st().table;
    for (auto it = t.rbegin(); it != t.rend(); ++it)
        if ((*it)->isVisible() && (*it)->rect().contains(x, y))
            return *it;
    return nullptr;
}

Window* topWindow() { return st().table.empty() ? nullptr : st().table.back(); }

Window* topForm()
{
    auto& t = st().table;
    for (auto it = t.rbegin(); it != t.rend(); ++it)
        if ((*it)->kind() == windowKind::Form)
            return *it;
    return nullptr;
}

int isForm(const Window* window) { return window && window->kind() == windowKind::Form ? 1 : 0; }

int modalFormAbove(const Window* window)
{
    auto& t = st().table;
    // Null searches the entire table; a window at entry 3 starts the search at entry 4. Visibility
    // plays no part.
    size_t from = 0;
    if (window) {
        int64_t index = indexOf(window);
        // A window outside the table lies below everything registered.
        from = index < 0 ? 0 : size_t(index) + 1;
    }
    for (size_t i = from; i < t.size(); ++i)
        if (t[i]->kind() == windowKind::Form)
            return 1;
    return 0;
}

int64_t indexOf(const Window* window)
{
    if (!isRegistered(window))
        return -1;
    return indexOfSerial(window->serial());
}

Window* windowAtIndex(int64_t index)
{
    if (index < 0 || index >= count())
        return nullptr;
    return st().table[size_t(index)];
}

// Walks the children of parent from bottom to top. Start with cursor at NoSerial and pass it back
// unchanged; it returns to NoSerial at the end, so a further call would start over. If the
// cursor's window has gone, the walk ends early. A null parent selects the windows without one.
Window* nextChild(const Window* parent, int64_t& cursor)
{
    auto& t = st().table;
    size_t from = 0;
    if (cursor != NoSerial) {
        int64_t index = indexOfSerial(cursor);
        if (index < 0) {
            cursor = NoSerial;
            return nullptr;
        }
        from = size_t(index) + 1;
    }
    for (size_t i = from; i < t.size(); ++i)
        if (t[i]->parent() == parent) {
            cursor = t[i]->serial();
            return t[i];
        }
    cursor = NoSerial;
    return nullptr;
}

Window* prevChild(const Window* parent, int64_t& cursor)
{
    auto& t = st().table;
    int64_t from = count() - 1;
    if (cursor != NoSerial) {
        int64_t index = indexOfSerial(cursor);
        if (index < 0) {
            cursor = NoSerial;
            return nullptr;
        }
        // From entry 0 this becomes -1 and the loop does not run, which is why the index is
        // signed.
        from = index - 1;
    }
    for (int64_t i = from; i >= 0; --i)
        if (t[size_t(i)]->parent() == parent) {
            cursor = t[size_t(i)]->serial();
            return t[size_t(i)];
        }
    cursor = NoSerial;
    return nullptr;
}

namespace {
// A start outside the table, such as -1 when it is empty, fails the loop test at once and ends the
// walk. The popup functions share one cursor, so two walks cannot be interleaved.
Window* popupFrom(int64_t start, int step)
{
    auto& t = st().table;
    for (int64_t i = start; i >= 0 && i < count(); i += step)
        if (t[size_t(i)]->kind() == windowKind::Popup) {
            st().popupCursor = t[size_t(i)]->serial();
            return t[size_t(i)];
        }
    st().popupCursor = NoSerial;
    return nullptr;
}
} // namespace

Window* topPopup() { return popupFrom(count() - 1, -1); }
Window* bottomPopup() { return popupFrom(0, 1); }

Window* popupBelow()
{
    int64_t index = indexOfSerial(st().popupCursor);
    if (index < 0) {
        st().popupCursor = NoSerial;
        return nullptr;
    }
    return popupFrom(index - 1, -1);
}

Window* popupAbove()
{
    int64_t index = indexOfSerial(st().popupCursor);
    if (index < 0) {
        st().popupCursor = NoSerial;
        return nullptr;
    }
    return popupFrom(index + 1, 1);
}

// The old window gets onKillFocus, the new one onSetFocus, and only then is the new serial stored;
// until then focus() still looks up the old one. 0 means refused: not registered, not focusable,
// already focused, or gone after the kill-focus handler.
int setFocus(Window* window)
{
    if (window != findBySerial(st().focus))
        frameDemand::request();
    if (!window) {
        if (Window* old = findBySerial(st().focus))
            old->onKillFocus(nullptr);
        st().focus = NoSerial;
        return 1;
    }
    if (!isRegistered(window) || !(window->style() & windowStyle::Focusable) || window->serial() == st().focus)
        return 0;
    const int64_t oldSerial = st().focus;
    const int64_t newSerial = window->serial();
    Window* old = findBySerial(oldSerial);
    if (old)
        old->onKillFocus(window);
    // The kill-focus handler may have destroyed either window: look both up again by serial.
    old = findBySerial(oldSerial);
    if (findBySerial(newSerial) != window)
        return 0;
    window->onSetFocus(old);
    // A window that went away in its own handler has already handed the focus on.
    if (findBySerial(newSerial) == window)
        st().focus = newSerial;
    return 1;
}

Window* focus() { return findBySerial(st().focus); }

namespace {
bool isCandidate(const Window* w)
{
    return (w->style() & windowStyle::Focusable) && w->isVisible() && w->isEnabled();
}
constexpr uint32_t MemoTakesTab = 0x20;
} // namespace

// Goes through the children in table order and returns the candidate after the focused one, or the
// first if there is none: with A, B, C and the focus on C the result is A. A lone focused
// candidate gets itself back.
Window* nextFocusable(const Window* parent)
{
    const int64_t focused = st().focus;
    Window* first = nullptr;
    bool passedFocus = false;
    for (Window* w : st().table) {
        if (w->parent() != parent || !isCandidate(w))
            continue;
        if (passedFocus)
            return w;
        if (!first)
            first = w;
        if (w->serial() == focused) {
            // A focused memo with this bit yields null instead of a successor; prevFocusable has
            // no such test.
            if (w->kind() == windowKind::Memo && (w->kindStyle() & MemoTakesTab))
                return nullptr;
            passedFocus = true;
        }
    }
    return first;
}

Window* prevFocusable(const Window* parent)
{
    const int64_t focused = st().focus;
    Window* first = nullptr;
    bool passedFocus = false;
    auto& t = st().table;
    for (auto it = t.rbegin(); it != t.rend(); ++it) {
        Window* w = *it;
        if (w->parent() != parent || !isCandidate(w))
            continue;
        if (passedFocus)
            return w;
        if (!first)
            first = w;
        if (w->serial() == focused)
            passedFocus = true;
    }
    return first;
}

int beginDrag(Window* window)
{
    if (captureHeld() || !isRegistered(window))
        return 0;
    toolkitPlatform().setCapture(true);
    st().dragCapture = window->serial();
    return 1;
}

// The platform capture is released without asking who holds it, so call this only to end a drag.
int endDrag()
{
    st().dragCapture = NoSerial;
    toolkitPlatform().setCapture(false);
    return 1;
}

Window* dragCapture() { return findBySerial(st().dragCapture); }

int setMouseCapture(Window* window)
{
    if (captureHeld() || !isRegistered(window))
        return 0;
    toolkitPlatform().setCapture(true);
    st().mouseCapture = window->serial();
    return 1;
}

int releaseMouseCapture()
{
    st().mouseCapture = NoSerial;
    toolkitPlatform().setCapture(false);
    return 1;
}

Window* mouseCapture() { return findBySerial(st().mouseCapture); }

int onTimer()
{
    // Comes before the snapshot, so the pass sees the windows as the messages left them.
    deliverPosted();
    for (int64_t serial : snapshotTopDown()) {
        if (Window* w = findBySerial(serial))
            w->checkTip();
        // checkTip may have destroyed the window, hence the second lookup.
        if (Window* w = findBySerial(serial))
            w->onTimer();
    }
    return 0;
}

void onFrame()
{
    for (int64_t serial : snapshotTopDown())
        if (Window* w = findBySerial(serial); w && !w->isAnimating())
            w->onFrame();
}

bool anyAnimating()
{
    if (mouseCapture() || dragCapture())
        return true;
    for (Window* w : st().table)
        if (w && w->isAnimating())
            return true;
    return false;
}

void onResize()
{
    Rect client = toolkitPlatform().clientRect();
    for (int64_t serial : snapshotTopDown())
        if (Window* w = findBySerial(serial))
            w->onParentResize(int(client.width()), int(client.height()));
}

void showTopLevel(int flag)
{
    std::vector<int64_t> serials = snapshotTopDown();
    // The snapshot is read backwards, so windows are shown bottom to top, unlike in the other
    // passes.
    for (auto it = serials.rbegin(); it != serials.rend(); ++it)
        if (Window* w = findBySerial(*it); w && !w->parent())
            w->show(flag);
}

// A plain stored value that starts at 0.1; init and shutdown leave it as it is.
double currentDepth() { return st().depth; }
void setCurrentDepth(double depth) { st().depth = depth; }

} // namespace WindowManager

} // namespace kelvra
