// scene_viewer: the record scene on its own, with the real services the program hands it (the
// scene pack's box models, the page bar, effects, sounds and music), filled with generated
// records, in a window of its own. It is how a person looks at the scene before the application's
// record glue exists: the cards of a page stand on their places, Up and Down (the wheel, or the
// page bar's arrows and thumb) step through the records, Page Up and Page Down jump a page, a right
// drag turns the camera, a click on a card (or the keys 1-5) flies to it, a click beside the cards
// or Esc flies back, Delete bursts the selected card, and the selection cursor flies to the card
// the mouse rests on. The scene's action messages are printed as they arrive.
// With --screenshot <file.png> it draws a few frames silently, saves the last one and exits (0 on
// success). --pack <folder> shows that scene pack instead of the chosen one; --background-time
// <seconds> runs the background's timeline that far before the first frame. With --report it also prints where each card of the page shows after the first frame
// ("card <slot> record <n> at <x> <y>", window pixels), the camera when a right drag begins and
// ends, and the cursor's messages: what the end-to-end tests read.
//
// Implemented: [x] the Default (or the chosen) scene pack's cards, the page bar, stepping, paging,
//                  camera, burst, sounds and music, picking, mouse-look, the selection cursor,
//                  the pack's background
//              [ ] card texts and panels (drawn by the scene as they come)
#include "core/GlobalParam.h"
#include "core/SceneList.h"
#include "frame/CameraViews.h"
#include "frame/Effect.h"
#include "frame/SceneState.h"
#include "media/Font2D.h"
#include "media/GLDraw.h"
#include "media/MusicPlayer.h"
#include "media/SoundRegistry.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WinMessages.h"
#include "scene/CameraController.h"
#include "scene/RecordScene.h"
#include "scene/RecordSceneServices.h"
#include "scene/background/SceneBackground.h"
#include "widgets/Message.h"
#include "widgets/Painter.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"
#include "widgets/gl/Font2DToolkitFonts.h"
#include "widgets/gl/GlPainter.h"
#include "widgets/gl/ScreenCapture.h"
#include "widgets/gl/SdlToolkitPlatform.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace kelvra;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kFrameMs = 14.0;
constexpr uintptr_t kTimerId = 1;
constexpr uint64_t kTimerMs = 100;

constexpr int kVkEscape = 27;
constexpr int kVkPageUp = 33;
constexpr int kVkPageDown = 34;
constexpr int kVkDelete = 46;

// The scene as the viewer runs it: with reporting on, the cursor's messages to the scene are
// printed too.
class ViewerScene : public RecordScene {
public:
    using RecordScene::RecordScene;
    bool report { false };
    int onEvent(const Message& m) override
    {
        // The cursor repeats "left" every tick while the camera shows a card: each change once.
        if (report && m.category == msg::Notify && m.p1 == 101 && (m.p2 != m_lastCode || m.p3 != m_lastSlot)) {
            m_lastCode = m.p2;
            m_lastSlot = m.p3;
            std::printf("cursor %s card %d\n", m.p2 == 100 ? "settled on" : "left", int(m.p3));
        }
        return RecordScene::onEvent(m);
    }

private:
    intptr_t m_lastCode { 0 };
    intptr_t m_lastSlot { -1 };
};

int usage()
{
    std::fprintf(stderr, "usage: scene_viewer [--records N] [--pack <folder>] [--background-time <seconds>] "
                         "[--screenshot <file.png>] [--report]\n");
    return 2;
}

// Where the upper middle of each card of the page shows, in window pixels (y down).
void reportCards(RecordScene& scene, int height)
{
    scene.setProjection();
    glPushMatrix();
    cameraTransform().translate();
    cameraTransform().rotate();
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glPopMatrix();
    for (int slot = 0; slot < scene.visibleCount(); ++slot) {
        const ObjectSlot& s = scene.slot(slot);
        GLdouble x, y, z;
        if (gluProject(s.x, s.y + 0.6, s.z, model, projection, viewport, &x, &y, &z) == GL_TRUE)
            std::printf("card %d record %d at %d %d\n", slot, scene.firstVisible() + slot, int(x), height - 1 - int(y));
    }
}

void reportCamera(const char* what)
{
    const CameraTransform& c = cameraTransform();
    std::printf("mouse-look %s yaw %.3f pitch %.3f\n", what, c.yaw, c.pitch);
}

// The Scene.txt of the installed pack whose folder has this name (letter case ignored), or "".
std::string scenePackInFolder(const std::string& folder)
{
    for (const std::string& sceneFile : findScenePacks()) {
        const size_t end = sceneFile.find_last_of('/');
        const size_t start = end == std::string::npos ? std::string::npos : sceneFile.find_last_of('/', end - 1);
        if (start == std::string::npos)
            continue;
        const std::string name = sceneFile.substr(start + 1, end - start - 1);
        if (name.size() == folder.size() &&
            std::equal(name.begin(), name.end(), folder.begin(), [](char a, char b) {
                auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
                return fold(a) == fold(b);
            }))
            return sceneFile;
    }
    return {};
}

MouseInput mouseOf(const WinMessage& m)
{
    MouseInput in;
    in.keys = int32_t(m.wParam);
    in.x = lParamX(m.lParam);
    in.y = lParamY(m.lParam);
    return in;
}

// The GL state the application frame keeps for the scene.
void sceneGlState()
{
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
}

} // namespace

int main(int argc, char** argv)
{
    std::string screenshot;
    std::string packFolder;
    double backgroundSeconds = 0.0;
    int records = 60;
    bool report = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            screenshot = argv[++i];
        else if (std::strcmp(argv[i], "--report") == 0)
            report = true;
        else if (std::strcmp(argv[i], "--records") == 0 && i + 1 < argc)
            records = std::clamp(std::atoi(argv[++i]), 0, 1000000);
        else if (std::strcmp(argv[i], "--pack") == 0 && i + 1 < argc)
            packFolder = argv[++i];
        else if (std::strcmp(argv[i], "--background-time") == 0 && i + 1 < argc)
            backgroundSeconds = std::clamp(std::atof(argv[++i]), 0.0, 3600.0);
        else
            return usage();
    }
    // The chosen scene pack (or the one named), else Default; without one there is nothing to show.
    std::string pack;
    if (!packFolder.empty()) {
        pack = scenePackInFolder(packFolder);
        if (pack.empty()) {
            std::fprintf(stderr, "scene_viewer: no scene pack in a folder named %s\n", packFolder.c_str());
            return 1;
        }
        GlobalParam::readAll(pack.c_str());
    } else {
        GlobalParam::readAll(nullptr);
    }
    if (pack.empty() && SceneList::currentName(pack) != 1) {
        std::fprintf(stderr, "scene_viewer: no scene pack found (Graphics/Default/Scene.txt beside the program, or "
                             "the folder KELVRA_DATA_DIR names)\n");
        return 1;
    }
    std::string error;
    if (!platform::gui::initVideo(error)) {
        std::fprintf(stderr, "scene_viewer: %s\n", error.c_str());
        return 1;
    }
    platform::gui::GlWindow window;
    platform::gui::GlWindowSettings settings;
    settings.title = "Kelvra record scene";
    settings.width = kWidth;
    settings.height = kHeight;
    if (!window.create(settings, error)) {
        std::fprintf(stderr, "scene_viewer: %s\n", error.c_str());
        return 1;
    }
    // Whoever reads the messages sees each line as it happens.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    GLDraw::init();
    if (!Font2D::createAll()) {
        std::fprintf(stderr, "scene_viewer: the 2D fonts could not be opened\n");
        GLDraw::shutdown();
        return 1;
    }
    Font2D::measureAll();
    SdlToolkitPlatform platform(window);
    GlPainter painter;
    Font2DToolkitFonts fonts;
    setToolkitPlatform(&platform);
    setToolkitFonts(&fonts);
    setPainter(&painter);
    EffectRegistry::init();
    WindowManager::init();
    // A screenshot is taken in silence.
    const bool audible = screenshot.empty();
    if (audible)
        SoundRegistry::init();

    std::unique_ptr<ViewerScene> scene;
    // The scene's action messages, as the application would receive them; a burst card's record
    // goes when the burst asks for it.
    setAppMessageHandler([&](const Message& m) {
        if (m.category != msg::Notify || m.p1 != RecordScene::kSceneId)
            return 0;
        const CameraTransform& c = cameraTransform();
        std::printf("scene action %d record %d camera %.3f %.3f %.3f yaw %.3f pitch %.3f\n", int(m.p2), int(m.p3), c.x,
                    c.y, c.z, c.yaw, c.pitch);
        if (m.p2 == 103 && scene && records > 0) {
            records -= 1;
            scene->setRecordCount(records);
            scene->relayout();
        }
        return 0;
    });

    RecordSceneServiceOptions options;
    options.sounds = audible;
    options.music = audible;
    scene = std::make_unique<ViewerScene>(makeRecordSceneServices(options));
    scene->report = report;
    scene->create(RecordScene::kSceneId, 0, 105);
    SceneManager::activate(RecordScene::kSceneId, 0);
    scene->load();
    scene->setRecordCount(records);
    // The background's timeline run on in frames of 14 ms, before anything is drawn.
    for (double ms = 0.0; ms < backgroundSeconds * 1000.0; ms += kFrameMs)
        updateSceneBackground(1000.0 / kFrameMs);

    platform::gui::setWindowProcedure([&](const WinMessage& m) -> intptr_t {
        const bool looking = SceneManager::state().mouseLook != 0;
        switch (m.message) {
        case WM_CLOSE:
            platform::gui::requestQuit();
            return 0;
        case WM_SIZE:
            WindowManager::onResize();
            return 0;
        case WM_ACTIVATE:
            if ((m.wParam & 0xFFFF) == 0) {
                if (report)
                    std::printf("focus lost\n");
                scene->onFocusLost();
            }
            return 0;
        case WM_TIMER:
            WindowManager::onTimer();
            return scene->onTimer();
        case WM_KEYDOWN: {
            const int key = int(m.wParam);
            if (key >= '1' && key <= '5')
                scene->flyToRecord(key - '1');
            else if (key == kVkEscape)
                CameraController::instance().setMode(CameraController::kFlyBack);
            else if (key == kVkDelete && scene->selected() >= scene->firstVisible())
                scene->burstRecord(scene->selected() - scene->firstVisible());
            else if (key == kVkPageDown || key == kVkPageUp) {
                const int32_t to = scene->firstVisible() + (key == kVkPageDown ? 5 : -5);
                scene->setFirstVisible(std::clamp(to, 0, std::max(0, records - 5)), 1);
            } else
                scene->onKeyDown({ uint32_t(m.wParam), int32_t(m.lParam) });
            return 0;
        }
        case WM_KEYUP:
            return scene->onKeyUp({ uint32_t(m.wParam), int32_t(m.lParam) });
        // The page bar takes the mouse over it; the scene has the rest (and all of it while
        // the camera follows the mouse).
        case WM_LBUTTONDOWN:
            return WindowManager::onLButtonDown(mouseOf(m)) ? 1 : scene->onLButtonDown(mouseOf(m));
        case WM_LBUTTONUP:
            WindowManager::onLButtonUp(mouseOf(m));
            return scene->onLButtonUp(mouseOf(m));
        case WM_RBUTTONDOWN:
            if (WindowManager::onRButtonDown(mouseOf(m)))
                return 1;
            scene->onRButtonDown(mouseOf(m));
            if (report && SceneManager::state().mouseLook)
                reportCamera("began");
            return 0;
        case WM_RBUTTONUP:
            if (report && SceneManager::state().mouseLook)
                reportCamera("ended");
            return scene->onRButtonUp(mouseOf(m));
        case WM_MOUSEMOVE:
            if (!looking)
                WindowManager::onMouseMove(mouseOf(m));
            return scene->onMouseMove(mouseOf(m));
        case WM_MOUSEWHEEL: {
            MouseInput in = mouseOf(m);
            in.delta = wParamHighSigned(m.wParam);
            return scene->onMouseWheel(in);
        }
        default:
            return 0;
        }
    });

    int status = 0;
    int frames = 0;
    platform::gui::setIdleStep([&]() -> uint64_t {
        GlobalParam::setFrameFactor(1000.0 / kFrameMs);
        scene->animate();
        EffectRegistry::updateAll();
        if (audible)
            SoundRegistry::updateAll();
        GlobalParam::setFrameFactor(GlobalParam::baseFrameFactor());
        WindowManager::onFrame();
        WindowManager::deliverPosted();

        int w = kWidth, h = kHeight;
        window.size(w, h);
        glViewport(0, 0, w, h);
        const int32_t* back = globalParam.back_scene_color;
        glClearColor(back[0] / 255.0f, back[1] / 255.0f, back[2] / 255.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        sceneGlState();
        scene->setProjection();
        scene->render();
        EffectRegistry::drawAll();
        painter.setViewportSize(w, h);
        WindowManager::drawAll();
        if (frames < 1000)
            ++frames;
        if (report && frames == 1) {
            reportCards(*scene, h);
            reportCamera("none yet,");
        }
        if (!screenshot.empty() && frames == 3) {
            if (!savePng(captureBackBuffer(w, h), screenshot)) {
                std::fprintf(stderr, "scene_viewer: could not save %s\n", screenshot.c_str());
                status = 1;
            }
            platform::gui::requestQuit();
        }
        window.swapBuffers();
        return uint64_t(kFrameMs);
    });
    platform::gui::startTimer(kTimerId, kTimerMs);
    if (screenshot.empty())
        window.show();
    while (platform::gui::pumpOnce()) {
    }

    MusicPlayer::instance().stop();
    scene.reset();
    setAppMessageHandler(nullptr);
    EffectRegistry::clear();
    WindowManager::shutdown();
    if (audible)
        SoundRegistry::freeAll();
    platform::gui::resetPump();
    setPainter(nullptr);
    setToolkitFonts(nullptr);
    setToolkitPlatform(nullptr);
    Font2D::deleteAll();
    GLDraw::shutdown();
    window.destroy();
    return status;
}
