#pragma once
// The toolkit's display interface over the platform layer, for a program whose window shows the
// toolkit without the application frame (the gallery): the cursor and keys as the event
// translator tracked them, SDL's mouse grab and system cursors, the client area of one GlWindow,
// and the deferred keys of toolkitWindowProcedure. The application's own implementation is the
// frame's FrameToolkitPlatform.

#include "widgets/ToolkitPlatform.h"

namespace kelvra {

namespace platform::gui {
class GlWindow;
}

class SdlToolkitPlatform : public ToolkitPlatform {
public:
    explicit SdlToolkitPlatform(const platform::gui::GlWindow& window) : m_window(window) { }

    void cursorPos(int& x, int& y) override;
    bool keyDown(int virtualKey) override;
    void setCapture(bool on) override;
    void setCursor(int cursorId) override;
    Rect clientRect() override;
    // The queue of the toolkit's window procedure (toolkitKeyQueue).
    void resetKeyQueue() override;
    bool keyQueueReplaying() override;
    double frameFactor() override { return 100.0; }

private:
    const platform::gui::GlWindow& m_window;
};

} // namespace kelvra
