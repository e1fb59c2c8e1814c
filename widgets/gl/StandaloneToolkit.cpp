#include "widgets/gl/StandaloneToolkit.h"

#include "media/Font2D.h"
#include "media/GLDraw.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/ModalPump.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/FileIconSource.h"
#include "widgets/controls/ToolkitServices.h"
#include "widgets/gl/Font2DToolkitFonts.h"
#include "widgets/gl/GlPainter.h"
#include "widgets/gl/ScreenCapture.h"
#include "widgets/gl/SdlToolkitPlatform.h"
#include "widgets/gl/ThemeFileIcons.h"
#include "widgets/gl/ToolkitWindowProcedure.h"

#include <GL/gl.h>

#include <cstdio>

namespace kelvra {

// The toolkit's services, made once the window, the GL primitives and the fonts are there.
struct StandaloneToolkit::Parts {
    explicit Parts(const platform::gui::GlWindow& window)
        : platform(window)
    {
    }
    SdlToolkitPlatform platform;
    GlPainter painter;
    Font2DToolkitFonts fonts;
    GuiModalPump pump;
    ThemeFileIcons icons;
};

StandaloneToolkit::StandaloneToolkit() = default;

StandaloneToolkit::~StandaloneToolkit() { close(); }

bool StandaloneToolkit::open(const StandaloneToolkitSettings& settings)
{
    m_settings = settings;
    const char* program = m_settings.program.c_str();
    std::string error;
    if (!platform::gui::initVideo(error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return false;
    }
    m_window = std::make_unique<platform::gui::GlWindow>();
    platform::gui::GlWindow& window = *m_window;
    platform::gui::GlWindowSettings windowSettings;
    windowSettings.title = m_settings.title;
    windowSettings.width = m_settings.width;
    windowSettings.height = m_settings.height;
    if (!window.create(windowSettings, error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return false;
    }
    GLDraw::init();
    if (!Font2D::createAll()) {
        std::fprintf(stderr, "%s: the 2D fonts could not be opened\n", program);
        GLDraw::shutdown();
        return false;
    }
    Font2D::measureAll();

    m_parts = std::make_unique<Parts>(window);
    setToolkitPlatform(&m_parts->platform);
    setToolkitFonts(&m_parts->fonts);
    setPainter(&m_parts->painter);
    setModalPump(&m_parts->pump);
    // The file dialog shows the installed icon theme's file icons.
    setFileIconSource(&m_parts->icons);
    WindowManager::init();
    installToolkitServices();

    platform::gui::setWindowProcedure(toolkitWindowProcedure);
    platform::gui::setIdleStep([this]() -> uint64_t {
        drawFrame();
        m_window->swapBuffers();
        return 16;
    });
    platform::gui::startTimer(1, 100);
    if (m_settings.screenshot.empty() && !m_settings.startHidden)
        showWindow();
    return true;
}

void StandaloneToolkit::showWindow()
{
    if (!m_window || m_shown)
        return;
    m_window->show();
    m_shown = true;
}

void StandaloneToolkit::hideWindow()
{
    if (!m_window || !m_shown)
        return;
    m_window->hide();
    m_shown = false;
}

void StandaloneToolkit::setTitle(const std::string& title)
{
    if (m_window)
        m_window->setTitle(title);
}

uint32_t StandaloneToolkit::windowId() const { return m_window ? m_window->id() : 0; }

void StandaloneToolkit::saveNextFrame(const std::string& path, std::function<void(bool)> saved)
{
    m_nextFrameFile = path;
    m_nextFrameSaved = std::move(saved);
}

// The scene under the toolkit: a gradient far behind every window; then the toolkit's pass. A
// screenshot is taken from the back buffer before the swap.
void StandaloneToolkit::drawFrame()
{
    int w = m_settings.width;
    int h = m_settings.height;
    m_window->size(w, h);
    m_parts->painter.setViewportSize(w, h);
    WindowManager::onFrame();
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_parts->painter.begin2D(0.0);
    const Rgba& t = m_settings.top;
    const Rgba& b = m_settings.bottom;
    GLDraw::gradientRect(Rect { 0, double(w), 0, double(h) }, t.r, t.g, t.b, b.r, b.g, b.b);
    m_parts->painter.restoreSceneProjection();
    WindowManager::drawAll();
    if (!m_nextFrameFile.empty()) {
        const bool saved = savePng(captureBackBuffer(w, h), m_nextFrameFile);
        m_nextFrameFile.clear();
        if (auto report = std::move(m_nextFrameSaved))
            report(saved);
    }
    if (m_settings.screenshot.empty() || (m_settings.settled && !m_settings.settled()) || ++m_settledFrames != 3)
        return;
    if (!savePng(captureBackBuffer(m_settings.width, m_settings.height), m_settings.screenshot)) {
        std::fprintf(stderr, "%s: could not save %s\n", m_settings.program.c_str(), m_settings.screenshot.c_str());
        m_status = 1;
    }
    platform::gui::requestQuit();
}

void StandaloneToolkit::close()
{
    if (!m_parts)
        return;
    WindowManager::shutdown();
    platform::gui::resetPump();
    // A loop that ended with the program's quit left the program marked as quitting; the toolkit
    // closes without it, as it found it, like the pump and the rest it put in place.
    setApplicationQuitting(false);
    setModalPump(nullptr);
    setFileIconSource(nullptr);
    setPainter(nullptr);
    setToolkitFonts(nullptr);
    setToolkitPlatform(nullptr);
    m_parts.reset();
    Font2D::deleteAll();
    GLDraw::shutdown();
    m_window->destroy();
    // The display connection closes with the process: closing it first would unload the GL
    // driver, and what the driver keeps for the process would show up as lost memory.
}

} // namespace kelvra
