/*
 * Answers the toolkit's questions about mouse, keys, cursor and window size from the platform's
 * GUI layer, and hands key queue calls to the shared toolkitKeyQueue().
 */
#include "widgets/gl/SdlToolkitPlatform.h"

#include "platform/gui/GlWindow.h"
#include "platform/gui/InputState.h"
#include "widgets/DeferredKeys.h"
#include "widgets/gl/ToolkitWindowProcedure.h"

namespace kelvra {

void SdlToolkitPlatform::cursorPos(int& x, int& y) { platform::gui::mousePosition(x, y); }

bool SdlToolkitPlatform::keyDown(int virtualKey) { return platform::gui::isKeyDown(virtualKey); }

void SdlToolkitPlatform::setCapture(bool on) { platform::gui::captureMouse(on); }

// Ids other than Text and Wait show the arrow, and the platform is called only when the shape
// really changes.
void SdlToolkitPlatform::setCursor(int cursorId)
{
    const auto kind = cursorId == cursorId::Text ? platform::gui::CursorKind::Text
        : cursorId == cursorId::Wait             ? platform::gui::CursorKind::Wait
                                                 : platform::gui::CursorKind::Arrow;
    if (platform::gui::shownCursor() != kind)
        platform::gui::setCursor(kind);
}

// Empty while the window is not valid. Rect takes left, right, top, bottom, so 800 x 600 gives {0,
// 800, 0, 600}.
Rect SdlToolkitPlatform::clientRect()
{
    int w = 0;
    int h = 0;
    if (m_window.valid())
        m_window.size(w, h);
    return Rect { 0, double(w), 0, double(h) };
}

void SdlToolkitPlatform::resetKeyQueue() { toolkitKeyQueue().reset(); }

bool SdlToolkitPlatform::keyQueueReplaying() { return toolkitKeyQueue().isReplaying(); }

} // namespace kelvra
