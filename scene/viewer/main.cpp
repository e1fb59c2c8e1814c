// scene_viewer: the record scene on its own, filled with generated records, in a window of its
// own. It is how a person looks at the scene before the application's record glue exists: the
// cards of a page stand on their places, Up and Down (or the wheel) step through the records,
// Page Up and Page Down jump a page, a right drag turns the camera, a click on a card (or the
// keys 1-5) flies to it, a click beside the cards or Esc flies back, and the selection cursor
// flies to the card the mouse rests on. The scene's action messages are printed as they arrive.
// With --screenshot <file.png> it draws a few frames, saves the last one and exits (0 on
// success). With --report it also prints where each card of the page shows after the first frame
// ("card <slot> record <n> at <x> <y>", window pixels), the camera when a right drag begins and
// ends, and the cursor's messages: what the end-to-end tests read.
//
// Implemented: [x] generated records as flat coloured cards  [x] stepping, paging, camera views
//              [x] picking, mouse-look, the selection cursor and its sparkles
//              [ ] box models, reflections, panels, sounds (not part of the scene yet)
#include "core/GlobalParam.h"
#include "frame/CameraViews.h"
#include "frame/Effect.h"
#include "frame/SceneState.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/MouseLook.h"
#include "platform/gui/WinMessages.h"
#include "scene/CameraController.h"
#include "scene/RecordScene.h"
#include "widgets/Message.h"
#include "widgets/WindowManager.h"
#include "widgets/gl/ScreenCapture.h"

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

// A generated record's card: an upright panel in the record's own colour with a darker rim.
class GeneratedCardPainter : public CardPainter {
public:
    void drawCard(int record, int, double alpha) override
    {
        const double r = (40 + (record * 53) % 200) / 255.0;
        const double g = (200 - (record * 31) % 160) / 255.0;
        const double b = ((record * 97) % 255) / 255.0;
        const double a = alpha == 0.0 ? 1.0 : alpha;
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        if (alpha != 0.0) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        glColor4d(r * 0.6, g * 0.6, b * 0.6, a);
        quad(-0.55, -0.02, 0.55, 0.74, -0.001);
        glColor4d(r, g, b, a);
        quad(-0.5, 0.0, 0.5, 0.7, 0.0);
        glDisable(GL_BLEND);
    }

private:
    static void quad(double x0, double y0, double x1, double y1, double z)
    {
        glBegin(GL_QUADS);
        glVertex3d(x0, y0, z);
        glVertex3d(x1, y0, z);
        glVertex3d(x1, y1, z);
        glVertex3d(x0, y1, z);
        glEnd();
    }
};

// The page bar until the scene scroll bar's inner bar exists: a line step moves the position
// by one and tells the scene, as the toolkit's scroll bar does.
class LineStepBar : public ScenePageBar {
public:
    RecordScene* scene { nullptr };
    void setRange(int32_t total, int32_t visible) override { m_last = std::max(0, total - visible); }
    void setPos(int32_t p) override { m_pos = p; }
    int32_t pos() const override { return m_pos; }
    void activate() override { m_active = true; }
    void deactivate() override { m_active = false; }
    void reset() override { }
    int isDragging() const override { return 0; }
    void scrollUp() override { step(-1); }
    void scrollDown() override { step(1); }

private:
    void step(int by)
    {
        if (!m_active || !scene)
            return;
        m_pos = std::clamp(m_pos + by, 0, m_last);
        Message m;
        m.setAll(msg::Notify, 100, m_pos, 0, nullptr);
        scene->onEvent(m);
    }
    int32_t m_pos { 0 };
    int32_t m_last { 0 };
    bool m_active { true };
};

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
    std::fprintf(stderr, "usage: scene_viewer [--records N] [--screenshot <file.png>] [--report]\n");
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

MouseInput mouseOf(const WinMessage& m)
{
    MouseInput in;
    in.keys = int32_t(m.wParam);
    in.x = lParamX(m.lParam);
    in.y = lParamY(m.lParam);
    return in;
}

} // namespace

int main(int argc, char** argv)
{
    std::string screenshot;
    int records = 60;
    bool report = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            screenshot = argv[++i];
        else if (std::strcmp(argv[i], "--report") == 0)
            report = true;
        else if (std::strcmp(argv[i], "--records") == 0 && i + 1 < argc)
            records = std::clamp(std::atoi(argv[++i]), 0, 1000000);
        else
            return usage();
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
    EffectRegistry::init();
    WindowManager::init();
    // The scene's action messages, as the application would receive them.
    setAppMessageHandler([](const Message& m) {
        if (m.category == msg::Notify && m.p1 == RecordScene::kSceneId) {
            const CameraTransform& c = cameraTransform();
            std::printf("scene action %d record %d camera %.3f %.3f %.3f yaw %.3f pitch %.3f\n", int(m.p2), int(m.p3),
                        c.x, c.y, c.z, c.yaw, c.pitch);
        }
        return 0;
    });

    auto bar = std::make_unique<LineStepBar>();
    LineStepBar* barPtr = bar.get();
    RecordScene::Services services;
    services.pageBar = std::move(bar);
    services.cardPainter = std::make_unique<GeneratedCardPainter>();
    services.relativeMouse = platform::gui::setMouseLook;
    auto scene = std::make_unique<ViewerScene>(std::move(services));
    scene->report = report;
    barPtr->scene = scene.get();
    scene->create(RecordScene::kSceneId, 0, 105);
    scene->load();
    scene->setRecordCount(records);
    // The camera's flights to a card take the card views.
    setSlotPoseSource([&scene](int slot, SlotPose& out) {
        double pose[6];
        if (!scene->slotPose(slot, pose))
            return 0;
        out = SlotPose { pose[0], pose[1], pose[2], pose[3], pose[4], pose[5] };
        return 1;
    });
    CameraController::instance().setViewHooks(CameraViews::next, CameraViews::step);

    platform::gui::setWindowProcedure([&](const WinMessage& m) -> intptr_t {
        switch (m.message) {
        case WM_CLOSE:
            platform::gui::requestQuit();
            return 0;
        case WM_ACTIVATE:
            if ((m.wParam & 0xFFFF) == 0) {
                if (report)
                    std::printf("focus lost\n");
                scene->onFocusLost();
            }
            return 0;
        case WM_KEYDOWN: {
            const int key = int(m.wParam);
            if (key >= '1' && key <= '5')
                scene->flyToRecord(key - '1');
            else if (key == kVkEscape)
                CameraController::instance().setMode(CameraController::kFlyBack);
            else if (key == kVkPageDown || key == kVkPageUp) {
                const int32_t to = scene->firstVisible() + (key == kVkPageDown ? 5 : -5);
                scene->setFirstVisible(std::clamp(to, 0, std::max(0, records - 5)), 1);
            } else
                scene->onKeyDown({ uint32_t(m.wParam), int32_t(m.lParam) });
            return 0;
        }
        case WM_KEYUP:
            return scene->onKeyUp({ uint32_t(m.wParam), int32_t(m.lParam) });
        case WM_LBUTTONDOWN:
            return scene->onLButtonDown(mouseOf(m));
        case WM_LBUTTONUP:
            return scene->onLButtonUp(mouseOf(m));
        case WM_RBUTTONDOWN:
            scene->onRButtonDown(mouseOf(m));
            if (report && SceneManager::state().mouseLook)
                reportCamera("began");
            return 0;
        case WM_RBUTTONUP:
            if (report && SceneManager::state().mouseLook)
                reportCamera("ended");
            return scene->onRButtonUp(mouseOf(m));
        case WM_MOUSEMOVE:
            return scene->onMouseMove(mouseOf(m));
        case WM_MOUSEWHEEL: {
            MouseInput in = mouseOf(m);
            in.delta = wParamHighSigned(m.wParam);
            return scene->onMouseWheel(in);
        }
        case WM_TIMER:
            return scene->onTimer();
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
        GlobalParam::setFrameFactor(GlobalParam::baseFrameFactor());
        WindowManager::deliverPosted();

        int w = kWidth, h = kHeight;
        window.size(w, h);
        glViewport(0, 0, w, h);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        scene->setProjection();
        scene->render();
        EffectRegistry::drawAll();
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
    if (screenshot.empty())
        window.show();
    platform::gui::startTimer(kTimerId, kTimerMs);
    while (platform::gui::pumpOnce()) {
    }

    CameraController::instance().setViewHooks(nullptr, nullptr);
    setSlotPoseSource(nullptr);
    scene.reset();
    setAppMessageHandler(nullptr);
    EffectRegistry::clear();
    WindowManager::shutdown();
    platform::gui::resetPump();
    window.destroy();
    return status;
}
