/*
 * Forwards the toolkit's display calls to the platform input state, the frame, its key queue and
 * the global frame factor, keeping no state of its own. The frame is looked up on each call that
 * needs it, as there may be none.
 */
#include "frame/FrameToolkitPlatform.h"

#include "core/GlobalParam.h"
#include "frame/AppFrame.h"
#include "frame/KeyQueue.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/InputState.h"

namespace kelvra {

void FrameToolkitPlatform::cursorPos(int& x, int& y)
{
    platform::gui::mousePosition(x, y);
}

bool FrameToolkitPlatform::keyDown(int virtualKey)
{
    return platform::gui::isKeyDown(virtualKey);
}

void FrameToolkitPlatform::setCapture(bool on)
{
    platform::gui::captureMouse(on);
}

void FrameToolkitPlatform::setCursor(int cursorId)
{
    // The frame shows it at the next cursor query; the client area keeps it until changed.
    if (AppFrame* app = AppFrame::instance())
        app->setCurrentCursor(cursorId);
    platform::gui::setCursor(static_cast<platform::gui::CursorKind>(cursorId));
}

Rect FrameToolkitPlatform::clientRect()
{
    // Without a frame the toolkit gets a default Rect.
    AppFrame* app = AppFrame::instance();
    return app ? app->clientRect() : Rect {};
}

void FrameToolkitPlatform::resetKeyQueue()
{
    KeyQueue::reset();
}

double FrameToolkitPlatform::frameFactor()
{
    // Inside the frame step this is the current frame's factor, not the base value.
    return GlobalParam::frameFactor();
}

bool FrameToolkitPlatform::keyQueueReplaying()
{
    return KeyQueue::isReplaying();
}

} // namespace kelvra
