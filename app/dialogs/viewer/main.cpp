// start_dialog_viewer: the start dialog as the program shows it, over a plain gradient scene in a
// window of its own, for a person to look at. It prints the choice; a choice of "Open database"
// goes on to the database file dialog, as the program does. With --screenshot <file.png> it
// waits until the dialog has opened, saves that frame and exits (0 on success).
//
//   start_dialog_viewer [--last-file <path>] [--first-start] [--screenshot <file.png>]
//   start_dialog_viewer --notice first|software     shows one of the start-up notices
//
// It runs on the program's platform layer (GL window, message loop, event translator) without
// the application frame, as the toolkit gallery does, with the look the settings and the scene
// pack give. Its settings go to a folder of its own that is removed at the end, so a look never
// changes the user's settings.

#include "app/dialogs/DatabaseFileDialog.h"
#include "app/dialogs/StartDialog.h"
#include "app/dialogs/StartupNotices.h"
#include "core/GlobalParam.h"
#include "media/Font2D.h"
#include "media/GLDraw.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/ModalPump.h"
#include "widgets/LookFromSettings.h"
#include "widgets/Message.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/FileIconSource.h"
#include "widgets/controls/FlyTip.h"
#include "widgets/gl/Font2DToolkitFonts.h"
#include "widgets/gl/GlPainter.h"
#include "widgets/gl/ScreenCapture.h"
#include "widgets/gl/SdlToolkitPlatform.h"
#include "widgets/gl/ThemeFileIcons.h"
#include "widgets/gl/ToolkitWindowProcedure.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace kelvra;

namespace {

constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;

int usage()
{
    std::fprintf(stderr,
        "usage: start_dialog_viewer [--last-file <path>] [--first-start] [--screenshot <file.png>]\n"
        "       start_dialog_viewer --notice first|software\n");
    return 2;
}

void drawFrame(GlPainter& painter, const platform::gui::GlWindow& window)
{
    int w = WindowWidth;
    int h = WindowHeight;
    window.size(w, h);
    painter.setViewportSize(w, h);
    WindowManager::onFrame();
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    painter.begin2D(0.0);
    GLDraw::gradientRect(Rect { 0, double(w), 0, double(h) }, 20, 24, 32, 70, 80, 100);
    painter.restoreSceneProjection();
    WindowManager::drawAll();
}

// A settings folder of the viewer's own, removed when it ends.
class PrivateSettings {
public:
    PrivateSettings()
    {
        char pattern[] = "/tmp/start_dialog_viewer.XXXXXX";
        if (const char* dir = ::mkdtemp(pattern)) {
            m_dir = dir;
            ::setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        }
    }
    ~PrivateSettings()
    {
        std::error_code ec;
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir, ec);
    }

private:
    std::string m_dir;
};

} // namespace

int main(int argc, char** argv)
{
    std::string screenshot;
    std::string lastFile;
    std::string notice;
    bool firstStart = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            screenshot = argv[++i];
        else if (std::strcmp(argv[i], "--last-file") == 0 && i + 1 < argc)
            lastFile = argv[++i];
        else if (std::strcmp(argv[i], "--notice") == 0 && i + 1 < argc)
            notice = argv[++i];
        else if (std::strcmp(argv[i], "--first-start") == 0)
            firstStart = true;
        else
            return usage();
    }
    PrivateSettings settingsFolder;
    // The settings as the program reads them (the UI texts, the Default scene pack's look),
    // followed by the toolkit's look; the start is a later one unless asked otherwise.
    followSettings();
    GlobalParam::readAll(nullptr);
    globalParam.first_time_started = firstStart ? 1 : 0;

    if (!notice.empty()) {
        DesktopNoticeSink sink;
        StartupNotices notices(sink, "Kelvra");
        globalParam.first_time_started = 1;
        if (notice == "first")
            notices.showFirstRunNotice();
        else if (notice == "software")
            notices.showSoftwareRenderNotice();
        else
            return usage();
        return 0;
    }

    std::string error;
    if (!platform::gui::initVideo(error)) {
        std::fprintf(stderr, "start_dialog_viewer: %s\n", error.c_str());
        return 1;
    }
    platform::gui::GlWindow window;
    platform::gui::GlWindowSettings settings;
    settings.title = "Kelvra start dialog";
    settings.width = WindowWidth;
    settings.height = WindowHeight;
    if (!window.create(settings, error)) {
        std::fprintf(stderr, "start_dialog_viewer: %s\n", error.c_str());
        return 1;
    }
    GLDraw::init();
    if (!Font2D::createAll()) {
        std::fprintf(stderr, "start_dialog_viewer: the 2D fonts could not be opened\n");
        GLDraw::shutdown();
        return 1;
    }
    Font2D::measureAll();

    int status = 0;
    SdlToolkitPlatform platform(window);
    GlPainter painter;
    Font2DToolkitFonts fonts;
    GuiModalPump pump;
    ThemeFileIcons icons;
    setToolkitPlatform(&platform);
    setToolkitFonts(&fonts);
    setPainter(&painter);
    setModalPump(&pump);
    setFileIconSource(&icons);
    WindowManager::init();
    installFlyTips();

    platform::gui::setWindowProcedure(toolkitWindowProcedure);
    int framesAtRest = 0;
    platform::gui::setIdleStep([&]() -> uint64_t {
        drawFrame(painter, window);
        Window* top = WindowManager::topForm();
        if (!screenshot.empty() && top && !top->isAnimating() && top->layoutDone() && ++framesAtRest == 3) {
            if (!savePng(captureBackBuffer(WindowWidth, WindowHeight), screenshot)) {
                std::fprintf(stderr, "start_dialog_viewer: could not save %s\n", screenshot.c_str());
                status = 1;
            }
            platform::gui::requestQuit();
        }
        window.swapBuffers();
        return 16;
    });
    platform::gui::startTimer(1, 100);
    if (screenshot.empty())
        window.show();

    const int choice = runStartDialog([&](std::string& path) {
        path = lastFile;
        return lastFile.empty() ? 0 : 1;
    });
    std::printf("start dialog: %d\n", choice);
    if (screenshot.empty() && choice == startDialogId::Open) {
        std::string path;
        if (chooseDatabaseFile(nullptr, path) == 1)
            std::printf("database file: %s\n", path.c_str());
    }

    WindowManager::shutdown();
    platform::gui::resetPump();
    setModalPump(nullptr);
    setFileIconSource(nullptr);
    setPainter(nullptr);
    setToolkitFonts(nullptr);
    setToolkitPlatform(nullptr);
    Font2D::deleteAll();
    GLDraw::shutdown();
    window.destroy();
    return status;
}
