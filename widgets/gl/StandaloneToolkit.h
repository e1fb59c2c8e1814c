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

private:
    struct Parts;
    void drawFrame();
    void close();

    StandaloneToolkitSettings m_settings;
    std::unique_ptr<platform::gui::GlWindow> m_window;
    std::unique_ptr<Parts> m_parts;
    int m_status { 0 };
    int m_settledFrames { 0 };
};

} // namespace kelvra
