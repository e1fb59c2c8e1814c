#pragma once
// The toolkit in a window of its own, for the small programs that show it to a person (the
// toolkit gallery, the start dialog viewer): the platform layer the program runs on (its GL
// window, message loop and event translator) without the application frame. The translated
// input goes straight to the toolkit's window manager, and every frame draws a plain gradient
// scene, then the toolkit's pass over it.
//
// open() makes the window, the GL primitives and the 2D fonts and installs the toolkit's
// platform, painter, fonts, modal pump, file icons, window manager and services (fly tips, the
// edit menu), the window procedure and the frame step; the destructor takes down what open() set up, in reverse. With a
// screenshot file the window stays hidden and the program's loop is ended once the shot is saved.
//
// Implemented: [x] set-up and tear-down  [x] the gradient scene  [x] screenshot after settling
//              [x] a hidden start, shown on request  [x] a frame saved while the program goes on

#include "widgets/Painter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kelvra {

namespace platform::gui {
class GlWindow;
}

struct StandaloneToolkitSettings {
    // The name a failure message starts with.
    std::string program;
    std::string title;
    int width { 800 };
    int height { 600 };
    // The scene: a gradient from the top colour down to the bottom one.
    Rgba top;
    Rgba bottom;
    // When not empty, the third frame that `settled` passes (every frame without it) is saved
    // there as a PNG picture and the loop is asked to quit.
    std::string screenshot;
    std::function<bool()> settled;
    // The window stays hidden until showWindow() (a program that may have nothing to show).
    bool startHidden { false };
};

class StandaloneToolkit {
public:
    StandaloneToolkit();
    ~StandaloneToolkit();
    StandaloneToolkit(const StandaloneToolkit&) = delete;
    StandaloneToolkit& operator=(const StandaloneToolkit&) = delete;

    // false, with the reason on stderr, when the display, the window or the fonts fail.
    bool open(const StandaloneToolkitSettings& settings);
    // 0, or 1 once a screenshot could not be saved.
    int status() const { return m_status; }
    // Shows a window that started hidden; hides it again.
    void showWindow();
    void hideWindow();
    bool windowShown() const { return m_shown; }
    void setTitle(const std::string& title);
    // The window's id on the platform (what its input events carry).
    uint32_t windowId() const;
    // Saves the next frame drawn as a PNG at `path` (the program goes on); `saved` is called on
    // the program's thread with whether it worked.
    void saveNextFrame(const std::string& path, std::function<void(bool saved)> saved = {});

private:
    struct Parts;
    void drawFrame();
    void close();

    StandaloneToolkitSettings m_settings;
    std::unique_ptr<platform::gui::GlWindow> m_window;
    std::unique_ptr<Parts> m_parts;
    int m_status { 0 };
    int m_settledFrames { 0 };
    bool m_shown { false };
    std::string m_nextFrameFile;
    std::function<void(bool)> m_nextFrameSaved;
};

} // namespace kelvra
