// scene_viewer: the record scene on its own, filled with generated records, in a window of its
// own. It is how a person looks at the scene before the application's record glue exists: the
// cards of a page stand on their places, Up and Down step through the records, Page Up and Page
// Down jump a page, a right drag turns the camera, a left click on 1-5 (keys) flies to that card
// and Esc flies back. With --screenshot <file.png> it draws a few frames, saves the last one and
// exits (0 on success).
//
// Implemented: [x] generated records as flat coloured cards  [x] stepping, paging, camera
//              [ ] box models, reflections, cursor, panels, sounds (not part of the scene yet)
#include "core/GlobalParam.h"
#include "frame/Effect.h"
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

int usage()
{
    std::fprintf(stderr, "usage: scene_viewer [--records N] [--screenshot <file.png>]\n");
    return 2;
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
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            screenshot = argv[++i];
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

    EffectRegistry::init();
    WindowManager::init();
    // The scene's action messages, as the application would receive them.
    setAppMessageHandler([](const Message& m) {
        if (m.category == msg::Notify && m.p1 == RecordScene::kSceneId)
            std::printf("scene action %d record %d\n", int(m.p2), int(m.p3));
        return 0;
    });

    auto bar = std::make_unique<LineStepBar>();
    LineStepBar* barPtr = bar.get();
    RecordScene::Services services;
    services.pageBar = std::move(bar);
    services.cardPainter = std::make_unique<GeneratedCardPainter>();
    services.relativeMouse = platform::gui::setMouseLook;
    auto scene = std::make_unique<RecordScene>(std::move(services));
    barPtr->scene = scene.get();
    scene->create(RecordScene::kSceneId, 0, 105);
    scene->load();
    scene->setRecordCount(records);

    platform::gui::setWindowProcedure([&](const WinMessage& m) -> intptr_t {
        switch (m.message) {
        case WM_CLOSE:
            platform::gui::requestQuit();
            return 0;
        case WM_ACTIVATE:
            if ((m.wParam & 0xFFFF) == 0)
                scene->onFocusLost();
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
            return scene->onRButtonDown(mouseOf(m));
        case WM_RBUTTONUP:
            return scene->onRButtonUp(mouseOf(m));
        case WM_MOUSEMOVE:
            return scene->onMouseMove(mouseOf(m));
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
        if (!screenshot.empty() && ++frames == 3) {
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
    while (platform::gui::pumpOnce()) {
    }

    scene.reset();
    setAppMessageHandler(nullptr);
    EffectRegistry::clear();
    WindowManager::shutdown();
    platform::gui::resetPump();
    window.destroy();
    return status;
}
