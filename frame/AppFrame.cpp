#include "frame/AppFrame.h"

#include "core/DebugLog.h"
#include "core/GlobalParam.h"
#include "core/IniFile.h"
#include "core/Memory.h"
#include "core/ProcessHooks.h"
#include "frame/Effect.h"
#include "media/Font2D.h"
#include "media/LensFlare.h"
#include "media/MusicPlayer.h"
#include "media/SoundRegistry.h"
#include "media/GLDraw.h"
#include "frame/KeyQueue.h"
#include "frame/Placement.h"
#include "frame/Scene.h"
#include "frame/SceneState.h"
#include "frame/WindowChrome.h"
#include "frame/WindowManagerPort.h"
#include "platform/Clock.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/InputState.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/SingleInstance.h"
#include "platform/gui/WinMessages.h"
#include "widgets/gl/GlPainter.h"
#include "widgets/gl/ToolkitDrawing.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kelvra {

namespace {
// The samples per pixel asked for when multisampling is first found available.
constexpr int kStoredSampleCount = 2;
} // namespace

namespace {
AppFrame* g_instance = nullptr;
}

AppFrame::AppFrame(const char* applicationName, const char* className)
    : m_className(className ? className : "")
    , m_appName(applicationName ? applicationName : "")
    , m_chrome(std::make_unique<WindowChrome>(*this))
{
    // The names become lock, socket and class names; the buffers they stand for hold 1023 bytes.
    if (m_className.size() > 1023)
        m_className.resize(1023);
    if (m_appName.size() > 1023)
        m_appName.resize(1023);
    m_windowText = m_appName;
    g_instance = this;
}

AppFrame::~AppFrame()
{
    clearWindowRegion();
    if (g_instance == this)
        g_instance = nullptr;
}

AppFrame* AppFrame::instance()
{
    return g_instance;
}

// --- Creation ---------------------------------------------------------------------------------

int AppFrame::AppGLPixelFormat(int samples, int quiet)
{
    platform::gui::GlWindowSettings ws;
    ws.title = m_windowText;
    ws.samples = samples > 0 ? samples : 0;
    ws.width = 1024;
    ws.height = 768;
    auto window = std::make_unique<platform::gui::GlWindow>();
    std::string error;
    if (!window->create(ws, error)) {
        if (!quiet) {
            std::string text = "Error: AppFrame::AppGLPixelFormat -> OSSetPixelFormat\n" + error;
            platform::gui::showErrorBox(text.c_str());
        }
        return 0;
    }
    // Only now can the renderer be asked: a software rasteriser gets the application's notice.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!platform::gui::isSoftwareRenderer(renderer))
        consoleLog("Accelerated: hardware - ICD");
    else if (!confirmSoftwareRenderer())
        return 0;
    m_window = std::move(window);
    return 1;
}

int AppFrame::AppGLFullScreen()
{
    // The desktop keeps its mode: full screen is a window over the whole display.
    if (!m_window)
        return 0;
    int x, y, w, h;
    m_window->desktopBounds(x, y, w, h);
    m_window->setGeometry(x, y, w, h);
    m_window->setFullscreenDesktop(true);
    return 1;
}

void AppFrame::leaveFullScreen()
{
    if (m_window)
        m_window->setFullscreenDesktop(false);
}

void AppFrame::swapBuffers()
{
    ++m_swapCount;
    if (m_headless || !m_window)
        return;
    // No glFinish first: the swap itself hands the frame over, and waiting for the GPU here
    // only held the CPU (about a millisecond a frame under llvmpipe).
    m_window->swapBuffers();
}

void AppFrame::clearFrame()
{
    if (m_headless)
        return;
    // The back buffer's content is undefined after a swap on X11, so colour is cleared as well
    // as depth, with the active scene's back colour (setBackColor); a scene that covers every
    // pixel pays nothing for it.
    glClearColor(float(m_backColor[0]), float(m_backColor[1]), float(m_backColor[2]), 1.0f);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void AppFrame::initGLState()
{
    glEnable(GL_DEPTH_TEST);
    glClearDepth(1.0);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, m_settings.ambient);
}

void AppFrame::savePlacement()
{
    if (!m_window || m_window->isMinimized())
        return;
    int x, y, w, h;
    m_window->position(x, y);
    m_window->size(w, h);
    if (m_window->isMaximized()) {
        m_settings.placement[4] = 1;
        writeSettingInt("Global", "wp_maximized", 1);
        int32_t stored = 0;
        if (readSettingInt("Global", "wp_x", stored))
            return; // the normal rectangle saved earlier stays
        int dx, dy, dw, dh;
        m_window->desktopBounds(dx, dy, dw, dh);
        defaultPlacement(dw, dh, m_settings.placement);
        m_settings.placement[4] = 1;
    } else {
        m_settings.placement[0] = x;
        m_settings.placement[1] = y;
        m_settings.placement[2] = w;
        m_settings.placement[3] = h;
        m_settings.placement[4] = 0;
        writeSettingInt("Global", "wp_maximized", 0);
    }
    m_settings.placementSaved = true;
    writeSettingInt("Global", "wp_x", m_settings.placement[0]);
    writeSettingInt("Global", "wp_y", m_settings.placement[1]);
    writeSettingInt("Global", "wp_w", m_settings.placement[2]);
    writeSettingInt("Global", "wp_h", m_settings.placement[3]);
}

int AppFrame::loadPlacement(int& x, int& y, int& width, int& height, int& maximized)
{
    int desktop[4] { 0, 0, 1024, 768 };
    if (m_window)
        m_window->desktopBounds(desktop[0], desktop[1], desktop[2], desktop[3]);
    int p[5] {};
    if (m_settings.placementSaved && placementInsideDesktop(m_settings.placement, desktop)) {
        std::memcpy(p, m_settings.placement, sizeof p);
    } else {
        defaultPlacement(desktop[2], desktop[3], p);
        p[0] += desktop[0];
        p[1] += desktop[1];
    }
    x = p[0];
    y = p[1];
    width = p[2];
    height = p[3];
    maximized = p[4];
    return 1;
}

void AppFrame::readSettings()
{
    GlobalParam::readAll(nullptr);
    // A missing key means full screen.
    int32_t fullscreen = 1;
    readSettingInt("Global", "GlobalParam.fullscreen", fullscreen);
    m_settings.fullscreen = fullscreen;
    globalParam.fullscreen = fullscreen;
    const auto& g = globalParam.graphicOptions;
    m_settings.antialiasing = g.antialiasing;
    m_settings.pixelformat = g.pixelformat;
    m_settings.bitsPerPixel = g.bits_per_pixel;
    for (int i = 0; i < 4; ++i)
        m_settings.ambient[i] = globalParam.ambientColor[i];
    for (int i = 0; i < 3; ++i)
        m_settings.backColor[i] = globalParam.back_scene_color[i];
    int32_t p[5] {};
    static const char* const keys[5] { "wp_x", "wp_y", "wp_w", "wp_h", "wp_maximized" };
    bool all = true;
    for (int i = 0; i < 5; ++i)
        all = readSettingInt("Global", keys[i], p[i]) && all;
    m_settings.placementSaved = all;
    if (all)
        for (int i = 0; i < 5; ++i)
            m_settings.placement[i] = p[i];
}

namespace {

// The core's flushMouseMessage and flushKeyMessage reach the loop's pending input through this.
void flushPendingInput(PendingEventKind kind)
{
    if (kind == PendingEventKind::Mouse)
        platform::gui::removePendingMessage(WM_MOUSEMOVE, WM_MBUTTONDBLCLK);
    else
        platform::gui::removePendingMessage(WM_KEYDOWN, WM_KEYLAST);
}

} // namespace

int AppFrame::sysCreate()
{
    osStartupHook();
    setEventFlusher(flushPendingInput);
    SoundRegistry::init();
    readSettings();
    if (!beforeCreate())
        return 0;
    m_fullscreen = m_settings.fullscreen ? 1 : 0;
    m_input.setCurrentCursor(0);

    // The visual is fixed when the window is made: the multisample choice comes first.
    int desktopDepth = platform::gui::GlWindow().desktopBitsPerPixel();
    int stored = m_settings.pixelformat;
    if (m_settings.antialiasing && stored > 0 && m_settings.bitsPerPixel != 0 && m_settings.bitsPerPixel != desktopDepth) {
        m_settings.bitsPerPixel = 0;
        m_settings.antialiasing = 0;
        m_settings.pixelformat = -1;
        stored = -1;
    }
    m_multisampleInUse = 0;
    if (m_settings.antialiasing && stored > 0) {
        if (AppGLPixelFormat(stored, 1)) {
            m_multisampleInUse = 1;
        } else {
            m_settings.antialiasing = 0;
            m_settings.pixelformat = -1;
            if (!AppGLPixelFormat(-1, 0))
                return 0;
        }
    } else if (!AppGLPixelFormat(-1, 0)) {
        return 0;
    }

    // The sample count is stored whenever the renderer can multisample, whether or not it is
    // switched on: switching it on in the options then takes effect at the next start.
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (ext && hasGLExtension("GL_ARB_multisample", ext)) {
        if (m_settings.pixelformat < 0)
            m_settings.pixelformat = kStoredSampleCount;
    } else {
        m_settings.antialiasing = 0;
        m_settings.pixelformat = -1;
    }
    m_settings.bitsPerPixel = desktopDepth;
    globalParam.graphicOptions.antialiasing = m_settings.antialiasing;
    globalParam.graphicOptions.pixelformat = m_settings.pixelformat;
    globalParam.graphicOptions.bits_per_pixel = m_settings.bitsPerPixel;
    GlobalParam::writeGraphicOptions();

    glString(GL_VENDOR, m_glInfo[0]);
    glString(GL_RENDERER, m_glInfo[1]);
    glString(GL_VERSION, m_glInfo[2]);
    glString(GL_EXTENSIONS, m_glInfo[3]);
    SceneManager::state().renderMode = GL_RENDER;

    initGLState();
    GLDraw::init();
    FontSettings fonts;
    fonts.face2D = globalParam.w2d_fontname2d;
    for (size_t i = 0; i < fonts.sizes2D.size(); ++i)
        fonts.sizes2D[i] = globalParam.w2d_fontsize2d[i];
    fonts.face3D = globalParam.fontname3d;
    Font2D::createAll(fonts);
    EffectRegistry::init();
    windowManager().init();
    setBackColor(m_settings.backColor[0], m_settings.backColor[1], m_settings.backColor[2]);
    platform::gui::startTimer(static_cast<uintptr_t>(m_timerId), static_cast<uint64_t>(m_timerInterval));
    return afterCreate();
}

int AppFrame::sysDestroy()
{
    WindowManagerPort& wm = windowManager();
    if (wm.popupMenuLoopRunning()) {
        // Closing while menus are open closes every level of them; the window stays.
        wm.closeMenus();
        return 0;
    }
    if (wm.modalFormAbove()) {
        // Closing while a dialog is open closes that, as Esc would; the window stays.
        KeyQueue::dispatch(WM_KEYDOWN, VK_ESCAPE, 0);
        return 0;
    }
    if (!onExit())
        return 0;
    // The music thread ends before the sounds and the device go.
    MusicPlayer::instance().stop();
    SoundRegistry::freeAll();
    GlobalParam::freeAll();
    // Effects and the flare delete their textures while the context still exists.
    EffectRegistry::clear();
    if (m_window) {
        lensFlare().releaseTextures();
        // The toolkit's painter lives as long as the program: its pictures' textures go now, with
        // the context they were made in, and no later context finds them in the shared cache.
        toolkitGlPainter().releasePictures();
        GLDraw::shutdown();
        Font2D::deleteAll();
    }
    wm.shutdown();
    wm.clearPosted();
    platform::gui::stopTimer();
    if (m_fullscreen)
        leaveFullScreen();
    else
        savePlacement();
    m_window.reset();
    osShutdownHook();
    return 1;
}

bool AppFrame::osCreateWindow()
{
    if (!sysCreate()) {
        m_window.reset();
        osShutdownHook();
        return false;
    }
    platform::gui::GlWindow& w = *m_window;
    w.setMinimumSize(799, 599);
    if (m_fullscreen) {
        AppGLFullScreen();
    } else {
        int x, y, width, height, maximized;
        loadPlacement(x, y, width, height, maximized);
        w.setGeometry(x, y, width, height);
    }
    w.show();
    if (!m_fullscreen && m_settings.placementSaved && m_settings.placement[4])
        w.maximize();
    w.raise();
    onSize();
    return true;
}

// --- Helpers ----------------------------------------------------------------------------------

void AppFrame::setBackColor(int red, int green, int blue)
{
    m_backColor[0] = red / 255.0;
    m_backColor[1] = green / 255.0;
    m_backColor[2] = blue / 255.0;
}

void AppFrame::showWindows(int flag)
{
    windowManager().showTopLevel(flag);
}

int AppFrame::clientWidth() const
{
    if (!m_window)
        return 0;
    int w, h, ox, oy;
    m_window->size(w, h);
    clientOffset(ox, oy);
    int cw = w - (m_fullscreen ? 0 : 2 * ox);
    return cw > 0 ? cw : 0;
}

int AppFrame::clientHeight() const
{
    if (!m_window)
        return 0;
    int w, h, ox, oy;
    m_window->size(w, h);
    clientOffset(ox, oy);
    int ch = h - (m_fullscreen ? 0 : oy + frameMetrics().border);
    return ch > 0 ? ch : 0;
}

Rect AppFrame::clientRect() const
{
    Rect r;
    r.right = clientWidth();
    r.bottom = clientHeight();
    return r;
}

void AppFrame::clientOffset(int& x, int& y) const
{
    if (m_fullscreen) {
        x = y = 0;
        return;
    }
    FrameMetrics m = frameMetrics();
    x = m.border;
    y = m.border + m.caption;
}

void AppFrame::setClientViewport() const
{
    if (!m_window)
        return;
    int w, h, ox, oy;
    m_window->size(w, h);
    clientOffset(ox, oy);
    int ch = clientHeight();
    // GL counts rows from the bottom: the client area starts above the bottom frame strip.
    glViewport(ox, h - oy - ch, clientWidth(), ch);
}

void AppFrame::set2DMode(float z) const
{
    if (!m_window || m_headless)
        return;
    setClientViewport();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, clientWidth(), clientHeight(), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.375f, 0.375f, z);
}

int AppFrame::sceneProjection()
{
    Scene* scene = SceneManager::activeScene();
    if ((!m_window && !m_headless) || !scene)
        return 0;
    return scene->setProjection();
}

int AppFrame::scenePick(int x, int y)
{
    Scene* scene = SceneManager::activeScene();
    if ((!m_window && !m_headless) || !scene)
        return -1;
    return scene->pick(x, y);
}

int AppFrame::glString(unsigned int which, std::string& out) const
{
    const char* format;
    switch (which) {
    case GL_VENDOR: format = "%s"; break;
    case GL_RENDERER: format = "%s"; break;
    case GL_VERSION: format = "OpenGL: %s"; break;
    case GL_EXTENSIONS: format = "EXTENSIONS: %s"; break;
    default: return 0;
    }
    const char* text = reinterpret_cast<const char*>(glGetString(which));
    if (!text)
        return 0;
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, text);
    out = buffer;
    return 1;
}

double AppFrame::time()
{
    return static_cast<double>(platform::monotonicMs());
}

bool AppFrame::hasGLExtension(const char* name, const char* extensions)
{
    if (!name || !*name || !extensions)
        return false;
    size_t len = std::strlen(name);
    for (const char* p = std::strstr(extensions, name); p; p = std::strstr(p + 1, name)) {
        bool startOk = p == extensions || p[-1] == ' ';
        bool endOk = p[len] == '\0' || p[len] == ' ';
        if (startOk && endOk)
            return true;
    }
    return false;
}

void wrapAngle(double& angle)
{
    if (angle >= 360.0)
        angle -= 360.0;
    if (angle <= 0.0)
        angle += 360.0;
    if (angle < 0.0)
        angle = 0.0;
    if (angle > 360.0)
        angle = 360.0;
}

void fatalError(const char* text)
{
    if (text)
        platform::gui::showErrorBox(text);
    // An error is not a success: the exit code says so (1 is "another instance runs").
    std::exit(3);
}

// --- Window procedure -------------------------------------------------------------------------

intptr_t AppFrame::wndProc(const WinMessage& m)
{
    Message record;
    record.category = static_cast<int32_t>(m.message);
    record.p1 = static_cast<intptr_t>(m.wParam);
    record.p2 = m.lParam;
    // Input, window events and posted messages may change what shows; the timer's own pass asks
    // for frames where it changes something.
    if (m.message != WM_TIMER)
        noteUserActivity();
    switch (m.message) {
    case WM_DESTROY:
        platform::gui::requestQuit();
        return 0;
    case WM_SIZE:
        onSize();
        return 0;
    case WM_ACTIVATE:
        if (!m_window && !m_headless)
            return 0;
        if (m.wParam != WA_INACTIVE) {
            m_framePaused = 0;
            return 0;
        }
        // A drag or mouse-look the scene holds ends with the focus.
        if (Scene* scene = SceneManager::activeScene()) {
            scene->onFocusLost();
            if (scene->pausesWhenInactive()) {
                m_framePaused = 1;
                renderFrame();
            }
        }
        return 0;
    case WM_SETTEXT:
        return onSetText(record);
    case WM_PAINT:
        if (m_framePaused)
            renderFrame();
        return 0;
    case WM_CLOSE:
        if (sysDestroy())
            wndProc({ WM_DESTROY, 0, 0 });
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        return onSetCursor(m.wParam, m.lParam);
    case WM_NCHITTEST:
        return onNcHitTest(record);
    case WM_NCPAINT:
        return onNcPaint(record);
    case WM_NCACTIVATE:
        return onNcActivate(record);
    case WM_NCLBUTTONDOWN:
        return onNcLButtonDown(record);
    case WM_NCLBUTTONUP:
        m_chrome->endHold();
        if (m_chrome->endCaptionButton())
            return 0;
        return onNcLButtonUp(record);
    case WM_NCLBUTTONDBLCLK:
        return onCaptionDblClk(record);
    case WM_NCRBUTTONDOWN:
        return onNcRButtonDown(record);
    case WM_NCRBUTTONUP:
        return onNcRButtonUp(record);
    case WM_NCMOUSEMOVE:
        onCaptionDragMotion(lParamX(m.lParam), lParamY(m.lParam));
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return onKeyMessage(m.message, m.wParam, m.lParam);
    case WM_COMMAND:
        return onCommand(m.wParam, m.lParam);
    case WM_SYSCOMMAND:
        return 0;
    case WM_TIMER:
        onTimer();
        return 1;
    case WM_MOUSEMOVE:
        if (m_chrome->holding()) {
            int wx = 0, wy = 0, ox, oy;
            if (m_window)
                m_window->position(wx, wy);
            clientOffset(ox, oy);
            onCaptionDragMotion(wx + ox + lParamX(m.lParam), wy + oy + lParamY(m.lParam));
            return 0;
        }
        return onMouseMove(m.wParam, lParamX(m.lParam), lParamY(m.lParam));
    case WM_LBUTTONDOWN:
        return onLButtonDown(m.wParam, lParamX(m.lParam), lParamY(m.lParam));
    case WM_LBUTTONUP:
        if (m_chrome->endCaptionButton() || m_chrome->endHold())
            return 0;
        return onLButtonUp(m.wParam, lParamX(m.lParam), lParamY(m.lParam));
    case WM_LBUTTONDBLCLK:
        return onLButtonDblClk(m.wParam, lParamX(m.lParam), lParamY(m.lParam));
    case WM_RBUTTONDOWN:
        return onRButtonDown(m.wParam, lParamX(m.lParam), lParamY(m.lParam));
    case WM_RBUTTONUP:
        return onRButtonUp(m.wParam, lParamX(m.lParam), lParamY(m.lParam));
    case WM_MOUSEWHEEL:
        return onMouseWheel(m.wParam, m.lParam);
    default:
        return 0;
    }
}

// --- Program entry ----------------------------------------------------------------------------

namespace {

void reportFatal(const char* message)
{
    platform::gui::showErrorBox(message);
}

} // namespace

int kelvraMain(int argc, char** argv)
{
    AppFrame* app = AppFrame::instance();
    if (!app) {
        platform::gui::showErrorBox("WinMain: AppFrame pointer = NULL: Error -1");
        return 255;
    }
    app->setFramePaused(0);
    setFatalReporter(reportFatal);
    const std::string name = app->appName();
    if (platform::gui::hasRestartArgument(argc, argv))
        setWasRestarted(platform::gui::waitRestartLock(name));

    platform::gui::InstanceGuard guard;
    const auto instance = guard.acquire(name);
    if (instance == platform::gui::InstanceGuard::Outcome::AnotherRuns) {
        if (platform::gui::InstanceGuard::askRunningToRaise(name))
            std::fprintf(stderr, "%s is already running; its window was brought forward.\n", name.c_str());
        else
            std::fprintf(stderr, "%s is already running.\n", name.c_str());
        return 1;
    }
    if (instance == platform::gui::InstanceGuard::Outcome::Failed) {
        // Unguarded, two instances would write the same files.
        const std::string message = name + " cannot make sure that it runs only once, so it does not start: " + guard.error();
        std::fprintf(stderr, "%s\n", message.c_str());
        platform::gui::showErrorBox(message.c_str());
        platform::gui::releaseRestartLock();
        return 255;
    }

    std::string error;
    if (!platform::gui::initVideo(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        platform::gui::showErrorBox("WinMain: osCreateWindow() = NULL: Error -1");
        platform::gui::releaseRestartLock();
        return 255;
    }
    platform::gui::setWindowProcedure([app](const WinMessage& m) { return app->wndProc(m); });
    platform::gui::setIdleStep([app]() -> uint64_t {
        if (app->framePaused())
            return 50;
        return app->tick();
    });
    platform::gui::setPoller([app, &guard]() {
        if (guard.takeRaiseRequest() && app->window()) {
            if (app->window()->isMinimized())
                app->window()->restore();
            app->window()->raise();
        }
    });
    platform::gui::eventTranslator().setHitTester([app](int x, int y) {
        if (!app->window())
            return HTCLIENT;
        int w, h;
        app->window()->size(w, h);
        return app->frameHitTest(x, y, w, h);
    });

    if (!app->osCreateWindow()) {
        platform::gui::showErrorBox("WinMain: osCreateWindow() = NULL: Error -1");
        platform::gui::releaseRestartLock();
        platform::gui::resetPump();
        platform::gui::quitVideo();
        return 255;
    }
    while (platform::gui::pumpOnce()) {
    }
    platform::gui::resetPump();
    guard.release();
    platform::gui::releaseRestartLock();
    // The display connection closes with the process. Closing it here would unload the GL
    // driver first, and what the driver keeps for the process would show up as lost memory.
    // A normal run ends with status 0, as shells, session managers and scripts read success on
    // Linux; 1 is kept for "another instance runs" and 255 for a start that failed.
    return 0;
}

} // namespace kelvra
