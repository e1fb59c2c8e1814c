#pragma once
// The frame's side of the toolkit's display interface (widgets/ToolkitPlatform.h): the cursor
// position and key state the window procedure has seen, the mouse grab, the cursor shape, the
// client area of the application window, the frame's key queue and the frame factor. The
// program installs one with setToolkitPlatform() when it starts.

#include "widgets/ToolkitPlatform.h"

namespace kelvra {

class FrameToolkitPlatform : public ToolkitPlatform {
public:
    void cursorPos(int& x, int& y) override;
    bool keyDown(int virtualKey) override;
    // A key offered again from the frame's queue is not deferred a second time.
    bool keyQueueReplaying() override;
    void setCapture(bool on) override;
    void setCursor(int cursorId) override;
    Rect clientRect() override;
    void resetKeyQueue() override;
    double frameFactor() override;
};

} // namespace kelvra
