// The record scene drawn frame after frame in a hidden window (run it under Xvfb with llvmpipe),
// beside the floor every frame pays: a clear and a swap at the same size. Each frame of the
// scene steps its animation (a step scroll that starts again as soon as it ends, so cards move
// and fade all the time), draws the page's cards through a flat card painter and swaps.
// Reported per frame as the benchmark's time; the frame loop caps frames at 14 ms.
#include "core/GlobalParam.h"
#include "frame/Effect.h"
#include "frame/SceneState.h"
#include "platform/gui/GlWindow.h"
#include "scene/CameraController.h"
#include "scene/RecordScene.h"
#include "widgets/Message.h"
#include "widgets/WindowManager.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace kelvra;

namespace {

class FlatCards : public CardPainter {
public:
    void drawCard(int record, int, double alpha) override
    {
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        if (alpha != 0.0) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        glColor4d((record * 53 % 200) / 255.0, 0.5, (record * 97 % 255) / 255.0, alpha == 0.0 ? 1.0 : alpha);
        glBegin(GL_QUADS);
        glVertex3d(-0.5, 0.0, 0.0);
        glVertex3d(0.5, 0.0, 0.0);
        glVertex3d(0.5, 0.7, 0.0);
        glVertex3d(-0.5, 0.7, 0.0);
        glEnd();
        glDisable(GL_BLEND);
    }
};

// Answers line steps as the scene scroll bar's inner bar does.
class StepBar : public ScenePageBar {
public:
    void setRange(int32_t, int32_t) override { }
    void setPos(int32_t p) override { m_pos = p; }
    int32_t pos() const override { return m_pos; }
    void activate() override { }
    void deactivate() override { }
    void reset() override { }
    int isDragging() const override { return 0; }
    void scrollUp() override { }
    void scrollDown() override { }

private:
    int32_t m_pos { 0 };
};

struct Window {
    platform::gui::GlWindow window;
    bool ok { false };
    Window(int w, int h)
    {
        std::string error;
        if (!platform::gui::initVideo(error)) {
            std::fprintf(stderr, "scene_bench: %s\n", error.c_str());
            return;
        }
        platform::gui::GlWindowSettings settings;
        settings.title = "scene_bench";
        settings.width = w;
        settings.height = h;
        ok = window.create(settings, error);
        if (!ok)
            std::fprintf(stderr, "scene_bench: %s\n", error.c_str());
    }
    ~Window() { window.destroy(); }
};

void clearFrame(int w, int h)
{
    glViewport(0, 0, w, h);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void BM_ClearAndSwap(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    Window win(w, h);
    if (!win.ok) {
        state.SkipWithError("no GL window");
        return;
    }
    for (auto _ : state) {
        clearFrame(w, h);
        win.window.swapBuffers();
    }
    glFinish();
}

void BM_RecordScene(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    Window win(w, h);
    if (!win.ok) {
        state.SkipWithError("no GL window");
        return;
    }
    GlobalParam::setDefaults();
    EffectRegistry::init();
    WindowManager::clearPosted();
    CameraController::instance().resetAll();
    RecordScene::Services services;
    services.pageBar = std::make_unique<StepBar>();
    services.cardPainter = std::make_unique<FlatCards>();
    auto scene = std::make_unique<RecordScene>(std::move(services));
    scene->load();
    scene->setRecordCount(1000);
    for (auto _ : state) {
        if (!scene->stepRunning()) {
            Message m;
            m.setAll(msg::Notify, 100, scene->firstVisible() + 1 >= 995 ? 0 : scene->firstVisible() + 1, 0, nullptr);
            scene->onEvent(m);
        }
        GlobalParam::setFrameFactor(1000.0 / 14.0);
        scene->animate();
        EffectRegistry::updateAll();
        GlobalParam::setFrameFactor(GlobalParam::baseFrameFactor());
        WindowManager::clearPosted();
        clearFrame(w, h);
        glEnable(GL_DEPTH_TEST);
        scene->setProjection();
        scene->render();
        win.window.swapBuffers();
    }
    glFinish();
    scene.reset();
    EffectRegistry::clear();
    CameraController::instance().resetAll();
}

} // namespace

BENCHMARK(BM_ClearAndSwap)->Args({ 800, 600 })->Args({ 1024, 768 })->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_RecordScene)->Args({ 800, 600 })->Args({ 1024, 768 })->Unit(benchmark::kMillisecond)->Iterations(300);

BENCHMARK_MAIN();
