// The record scene drawn frame after frame in a hidden window (run it under Xvfb with llvmpipe),
// beside the floor every frame pays: a clear and a swap at the same size.
//
// BM_RecordScene: the page's cards as flat panels through a flat card painter while a step scroll
// runs again and again (cards move and fade all the time).
// BM_SceneFrame: the whole frame with the Default scene pack's box models (table, cards, the
// selected card's frame), one feature set per run: 0 cards and table only; +1 reflections and
// shadows; +2 the card texts in the 3D outline font; +4 the cursor's glow and lens flare; +8 the
// pack's background (its layers, wave lines and light beam; without it nothing is drawn behind
// the table but the clear colour).
// BM_BackgroundShare: the frame as the program draws it (the scene with its real services, page
// bar, list panel, selection cursor and its trail, card texts, the frame effects and the toolkit's
// pass) with every effect on, with the Default pack's background and without it by turns (300 frames each, each finished before the next), in one run and one window:
// the median frame times and the share of the frame the background takes (the peer figure is the
// frame without it); divisor 3 draws the pictures and beams at a third of the resolution as the
// program does, divisor 1 straight into the window.
// BM_SceneStages: the same full frame with a glFinish after each step, so each step's cost shows
// as its own counter (milliseconds per frame; slight upper bounds, the pipeline drains each time).
// BM_IdleWindow: three seconds of the idle scene paced as the frame loop paces it (a frame at most
// every 14 ms, waiting in between), with and without a glFinish before each swap: the frame time
// and the process's CPU use beside it (llvmpipe's threads count: they are the GPU here).
// The frame loop caps frames at 14 ms; the benchmark's time is per frame. The selection cursor's
// own sphere and sparkles are not drawn here (the cursor view stands still in for the cursor).
#include "core/GlobalParam.h"
#include "frame/Effect.h"
#include "frame/FramePacer.h"
#include "frame/Scene.h"
#include "frame/SceneState.h"
#include "media/Font2D.h"
#include "media/GLDraw.h"
#include "media/LensFlare.h"
#include "media/ObjectN.h"
#include "media/Text3D.h"
#include "media/TextureImage.h"
#include "platform/Clock.h"
#include "platform/gui/GlWindow.h"
#include "scene/CameraController.h"
#include "scene/RecordScene.h"
#include "scene/RecordSceneServices.h"
#include "scene/background/LayeredBackground.h"
#include "scene/background/SceneBackground.h"
#include "scene/render/SceneCursorView.h"
#include "scene/render/SceneRenderer.h"
#include "widgets/Message.h"
#include "widgets/Painter.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"
#include "widgets/gl/Font2DToolkitFonts.h"
#include "widgets/gl/GlPainter.h"
#include "widgets/gl/SdlToolkitPlatform.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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


// ---- The whole frame with the Default scene pack ----

// A box model of the scene pack as the scene sees it.
class PackModel : public SceneModel {
public:
    static std::unique_ptr<SceneModel> load(const std::string& file, const char* section)
    {
        auto model = std::make_unique<PackModel>();
        std::string path = file;
        GlobalParam::defaultScenePath(path);
        if (model->m_object.Load(path, section, 2) != 1)
            return nullptr;
        return model;
    }
    int cubeCount() const override { return m_object.count(); }
    int vertices(int cube, double out[24]) const override { return m_object.vertices(cube, out); }
    void draw(int cube, int transparency, int sphere) override { m_object.draw(cube, transparency, sphere); }
    int32_t transparent(int cube) const override { return m_object.transparency(cube); }
    void setTransparent(int cube, int32_t value) override { m_object.setTransparency(cube, value); }

private:
    ObjectN m_object;
};

class PackCardPainter : public CardPainter {
public:
    RecordScene* scene { nullptr };
    void drawCard(int record, int model, double) override
    {
        if (SceneModel* card = scene->cardModel(model))
            card->draw(-1, 1, 1);
        if (record == scene->selected() && SceneManager::state().renderMode == GL_RENDER)
            if (SceneModel* frame = scene->frameModel(model))
                frame->draw(-1, 1, 1);
    }
};

// The cursor circling at its resting place, with a glow sprite.
class CirclingCursor : public SceneCursorView {
public:
    double phase { 0.0 };
    TextureImage sprite;
    double x() const override { return std::cos(phase) * 0.2 + 1.8; }
    double y() const override { return 1.5; }
    double z() const override { return std::sin(phase) * 0.2 + 4.0; }
    bool isVisible() const override { return true; }
    // It places no light of its own: the scene's light stands where the settings put it.
    bool carriesLight() const override { return false; }
    bool bindGlowTexture() override
    {
        if (!sprite.isLoaded(0))
            return false;
        glBindTexture(GL_TEXTURE_2D, sprite.texture(0)->name());
        return true;
    }
    void draw() override { }
};

enum Feature { kReflections = 1, kTexts = 2, kFlare = 4, kBackground = 8 };
constexpr int kAllEffects = kReflections | kTexts | kFlare | kBackground;

// The card texts as the application draws them: the name in bold on one line, then a wrapped
// line of detail, about 23 characters each.
void cardText(int record, double opacity1, double opacity2, double distance)
{
    const std::string name = "Record number " + std::to_string(record + 1) + " name";
    glColor4d(0.1, 0.12, 0.16, opacity1 == 0.0 ? 1.0 : opacity1);
    Text3DStyle title(2, 2, -0.9, 0.6, 0.9, 0.0);
    Text3D::draw(title, name, distance);
    glColor4d(0.2, 0.24, 0.3, opacity2 == 0.0 ? 1.0 : opacity2);
    Text3DStyle line(1, 1, -0.9, title.bottom - 0.05, 0.9, -0.6);
    Text3D::draw(line, "Kelvra Street 12, Tovin", distance);
}

struct FullScene {
    std::unique_ptr<RecordScene> scene;
    CirclingCursor cursor;
    bool ok { false };

    explicit FullScene(int features)
    {
        std::string sceneFile = "Scene.txt";
        GlobalParam::defaultScenePath(sceneFile);
        GlobalParam::readAll(sceneFile.c_str());
        globalParam.graphicOptions.object_reflection_and_shadow = (features & kReflections) ? 1 : 0;
        globalParam.draw_text = (features & kTexts) ? 1 : 0;
        globalParam.graphicOptions.cursor_flare = (features & kFlare) ? 1 : 0;
        globalParam.graphicOptions.background_table = 1;
        if (!(features & kBackground))
            globalParam.backTable.type = 0;
        globalParam.graphicOptions.table_shadow = 1;
        globalParam.graphicOptions.object_skroll_trace = 0;
        globalParam.effects_enabled = 0;
        globalParam.object_count = 1;
        globalParam.object_file[0] = "card.ini";
        globalParam.table_count = 1;
        globalParam.table_file[0] = "table.ini";
        EffectRegistry::init();
        WindowManager::clearPosted();
        CameraController::instance().resetAll();
        cameraTransform() = defaultCameraPose().toTransform();
        if (!Font2D::createAll(FontSettings())) {
            std::fprintf(stderr, "scene_bench: no fonts\n");
            return;
        }
        RecordScene::Services services;
        services.pageBar = std::make_unique<StepBar>();
        auto painter = std::make_unique<PackCardPainter>();
        PackCardPainter* p = painter.get();
        services.cardPainter = std::move(painter);
        services.modelLoader = PackModel::load;
        scene = std::make_unique<RecordScene>(std::move(services));
        p->scene = scene.get();
        scene->load();
        scene->setRecordCount(1000);
        scene->selectRecord(2, 1);
        scene->setCallbacks(0, [](intptr_t, int record, int, double o1, double o2, double d) { cardText(record, o1, o2, d); },
                            nullptr);
        std::string glow = "HardGlow2.bmp";
        GlobalParam::uiSharePath(glow);
        cursor.sprite.loadFiles({ glow });
        scene->setCursorView(&cursor);
        ok = scene->recordModel(0) && scene->tableModel(0);
        if (!ok)
            std::fprintf(stderr, "scene_bench: the Default pack's models did not load\n");
    }
    ~FullScene()
    {
        if (scene)
            scene->setCursorView(nullptr);
        scene.reset();
        lensFlare().releaseTextures();
        Font2D::deleteAll();
        EffectRegistry::clear();
        CameraController::instance().resetAll();
    }

    // One frame's animation: the page steps on and on, the cursor circles.
    void animate(bool stepping, double frameMs)
    {
        if (stepping && !scene->stepRunning()) {
            Message m;
            m.setAll(msg::Notify, 100, scene->firstVisible() + 1 >= 995 ? 0 : scene->firstVisible() + 1, 0, nullptr);
            scene->onEvent(m);
        }
        GlobalParam::setFrameFactor(1000.0 / frameMs);
        scene->animate();
        EffectRegistry::updateAll();
        GlobalParam::setFrameFactor(GlobalParam::baseFrameFactor());
        WindowManager::clearPosted();
        cursor.phase += 2.0 * frameMs / 1000.0;
    }

    // The frame's GL state and clear (as the frame sets them), then the scene.
    void draw(int w, int h)
    {
        glViewport(0, 0, w, h);
        glClearColor(float(globalParam.back_scene_color[0]) / 255.0f, float(globalParam.back_scene_color[1]) / 255.0f,
                     float(globalParam.back_scene_color[2]) / 255.0f, 1.0f);
        glClearDepth(1.0);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        scene->setProjection();
        scene->render();
    }
};

void BM_SceneFrame(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    Window win(w, h);
    if (!win.ok) {
        state.SkipWithError("no GL window");
        return;
    }
    GlobalParam::setDefaults();
    FullScene full(int(state.range(2)));
    if (!full.ok) {
        state.SkipWithError("scene pack or fonts missing");
        return;
    }
    for (int i = 0; i < 20; ++i) {
        full.animate(true, 14.0);
        full.draw(w, h);
        win.window.swapBuffers();
    }
    for (auto _ : state) {
        full.animate(true, 14.0);
        full.draw(w, h);
        win.window.swapBuffers();
    }
    glFinish();
}

constexpr std::array<const char*, 10> kStageNames { "light", "background", "floor_map", "table", "reflection",
                                                    "translucent_table_shadows", "cards_texts", "glow_flare",
                                                    "cursor", "delete_cursor" };

void BM_SceneStages(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    Window win(w, h);
    if (!win.ok) {
        state.SkipWithError("no GL window");
        return;
    }
    GlobalParam::setDefaults();
    FullScene full(kAllEffects);
    if (!full.ok) {
        state.SkipWithError("scene pack or fonts missing");
        return;
    }
    using Clock = std::chrono::steady_clock;
    std::array<double, kStageNames.size()> total {};
    double clearMs = 0.0, swapMs = 0.0;
    Clock::time_point mark;
    bool timing = false;
    full.scene->renderer().setStageHook([&](SceneStage stage) {
        if (!timing)
            return;
        glFinish();
        const Clock::time_point now = Clock::now();
        total[size_t(stage)] += std::chrono::duration<double, std::milli>(now - mark).count();
        mark = now;
    });
    for (int i = 0; i < 20; ++i) {
        full.animate(true, 14.0);
        full.draw(w, h);
        win.window.swapBuffers();
    }
    timing = true;
    for (auto _ : state) {
        full.animate(true, 14.0);
        glFinish();
        Clock::time_point start = Clock::now();
        glViewport(0, 0, w, h);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
        mark = Clock::now();
        clearMs += std::chrono::duration<double, std::milli>(mark - start).count();
        full.draw(w, h);
        glFinish();
        start = Clock::now();
        win.window.swapBuffers();
        glFinish();
        swapMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    timing = false;
    const double n = double(state.iterations());
    state.counters["clear_ms"] = clearMs / n;
    for (size_t i = 0; i < kStageNames.size(); ++i)
        state.counters[std::string(kStageNames[i]) + "_ms"] = total[i] / n;
    state.counters["swap_ms"] = swapMs / n;
}

// The frame as the program draws it: the scene with its real services (the page bar and the list
// panel beside it, the box models, the selection cursor with its trail), the card texts, the
// frame effects, then the toolkit's pass over it; every effect of the Graphics options on.
struct ProgramFrame {
    std::unique_ptr<RecordScene> scene;
    std::unique_ptr<SdlToolkitPlatform> platform;
    GlPainter painter;
    Font2DToolkitFonts fonts;
    bool ok { false };

    explicit ProgramFrame(platform::gui::GlWindow& window)
    {
        std::string sceneFile = "Scene.txt";
        GlobalParam::defaultScenePath(sceneFile);
        GlobalParam::readAll(sceneFile.c_str());
        auto& o = globalParam.graphicOptions;
        o.object_reflection_and_shadow = o.object_skroll_trace = o.table_shadow = o.background_table = 1;
        o.cursor_trace = o.cursor_flare = 1;
        globalParam.draw_text = 1;
        globalParam.effects_enabled = 0;
        globalParam.w2d_os_scroll_bar_show_state = 1;
        GLDraw::init();
        if (!Font2D::createAll(FontSettings())) {
            std::fprintf(stderr, "scene_bench: no fonts\n");
            return;
        }
        Font2D::measureAll();
        platform = std::make_unique<SdlToolkitPlatform>(window);
        setToolkitPlatform(platform.get());
        setToolkitFonts(&fonts);
        setPainter(&painter);
        EffectRegistry::init();
        WindowManager::init();
        CameraController::instance().resetAll();
        RecordSceneServiceOptions options;
        options.sounds = false;
        options.music = false;
        scene = std::make_unique<RecordScene>(makeRecordSceneServices(options));
        scene->create(RecordScene::kSceneId, 0, 105);
        SceneManager::activate(RecordScene::kSceneId, 0);
        scene->load();
        scene->setRecordCount(1000);
        scene->selectRecord(2, 1);
        scene->setCallbacks(0, [](intptr_t, int record, int, double o1, double o2, double d) { cardText(record, o1, o2, d); },
                            nullptr);
        cameraTransform() = defaultCameraPose().toTransform();
        ok = scene->recordModel(0) && scene->tableModel(0) && scene->listPanel();
        if (!ok)
            std::fprintf(stderr, "scene_bench: the Default pack's models or the list panel are missing\n");
    }
    ~ProgramFrame()
    {
        scene.reset();
        EffectRegistry::clear();
        WindowManager::shutdown();
        setPainter(nullptr);
        setToolkitFonts(nullptr);
        setToolkitPlatform(nullptr);
        lensFlare().releaseTextures();
        Font2D::deleteAll();
        GLDraw::shutdown();
        CameraController::instance().resetAll();
    }
    void frame(int w, int h)
    {
        if (!scene->stepRunning()) {
            Message m;
            m.setAll(msg::Notify, 100, scene->firstVisible() + 1 >= 995 ? 0 : scene->firstVisible() + 1, 0, nullptr);
            scene->onEvent(m);
        }
        GlobalParam::setFrameFactor(1000.0 / 14.0);
        scene->animate();
        EffectRegistry::updateAll();
        GlobalParam::setFrameFactor(GlobalParam::baseFrameFactor());
        WindowManager::onFrame();
        WindowManager::deliverPosted();
        glViewport(0, 0, w, h);
        const int32_t* back = globalParam.back_scene_color;
        glClearColor(back[0] / 255.0f, back[1] / 255.0f, back[2] / 255.0f, 1.0f);
        glClearDepth(1.0);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        scene->setProjection();
        scene->render();
        EffectRegistry::drawAll();
        painter.setViewportSize(w, h);
        WindowManager::drawAll();
    }
};

void BM_BackgroundShare(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    Window win(w, h);
    if (!win.ok) {
        state.SkipWithError("no GL window");
        return;
    }
    GlobalParam::setDefaults();
    ProgramFrame program(win.window);
    if (!program.ok || !currentSceneBackground()) {
        state.SkipWithError("scene pack, its background or fonts missing");
        return;
    }
    using Clock = std::chrono::steady_clock;
    const std::shared_ptr<SceneBackground> background = currentSceneBackground();
    const int divisor = LayeredBackground::resolutionDivisor();
    LayeredBackground::setResolutionDivisor(int(state.range(2)));
    // Frames with and without the background by turns, each finished before the next, so a
    // machine whose load changes meanwhile weighs on both alike; the medians are reported.
    auto frame = [&](bool withBackground) {
        currentSceneBackground() = withBackground ? background : nullptr;
        const Clock::time_point start = Clock::now();
        program.frame(w, h);
        win.window.swapBuffers();
        glFinish();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    double withMs = 0.0, withoutMs = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i)
            frame(i % 2 == 0);
        std::vector<double> with, without;
        for (int i = 0; i < 600; ++i)
            (i % 2 == 0 ? with : without).push_back(frame(i % 2 == 0));
        withMs = median(with);
        withoutMs = median(without);
        state.SetIterationTime(withMs / 1000.0);
    }
    currentSceneBackground() = background;
    LayeredBackground::setResolutionDivisor(divisor);
    state.counters["with_background_ms"] = withMs;
    state.counters["without_background_ms"] = withoutMs;
    state.counters["background_share_pct"] = withMs > 0.0 ? (withMs - withoutMs) / withMs * 100.0 : 0.0;
}

double processCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1000.0 +
           (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1000.0;
}

void BM_IdleWindow(benchmark::State& state)
{
    const int w = 800, h = 600;
    const bool finishBeforeSwap = state.range(0) != 0;
    Window win(w, h);
    if (!win.ok) {
        state.SkipWithError("no GL window");
        return;
    }
    GlobalParam::setDefaults();
    FullScene full(kAllEffects);
    if (!full.ok) {
        state.SkipWithError("scene pack or fonts missing");
        return;
    }
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        FramePacer pacer;
        const Clock::time_point begin = Clock::now();
        auto now = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - begin).count(); };
        const double cpuStart = processCpuMs();
        double frameMs = 0.0;
        int frames = 0;
        while (now() < 3000.0) {
            double elapsed = 0.0;
            uint64_t wait = 0;
            if (!pacer.due(now(), elapsed, wait)) {
                platform::sleepMs(wait);
                continue;
            }
            const double start = now();
            full.animate(false, elapsed);
            full.draw(w, h);
            if (finishBeforeSwap)
                glFinish();
            win.window.swapBuffers();
            frameMs += now() - start;
            ++frames;
            const uint64_t after = pacer.waitAfterFrame(now());
            if (after > 0)
                platform::sleepMs(after);
        }
        glFinish();
        const double wall = now();
        state.counters["cpu_percent"] = (processCpuMs() - cpuStart) / wall * 100.0;
        state.counters["frame_ms"] = frames ? frameMs / frames : 0.0;
        state.counters["fps"] = frames / wall * 1000.0;
    }
}

} // namespace

BENCHMARK(BM_ClearAndSwap)->Args({ 800, 600 })->Args({ 1024, 768 })->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_RecordScene)->Args({ 800, 600 })->Args({ 1024, 768 })->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_SceneFrame)
    ->ArgNames({ "w", "h", "features" })
    ->Args({ 800, 600, 0 })
    ->Args({ 800, 600, kReflections })
    ->Args({ 800, 600, kReflections | kTexts })
    ->Args({ 800, 600, kTexts })
    ->Args({ 800, 600, kTexts | kFlare })
    ->Args({ 800, 600, kReflections | kTexts | kFlare })
    ->Args({ 800, 600, kAllEffects })
    ->Args({ 1024, 768, kReflections | kTexts | kFlare })
    ->Args({ 1024, 768, kAllEffects })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);
BENCHMARK(BM_SceneStages)->Args({ 800, 600 })->Args({ 1024, 768 })->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_BackgroundShare)
    ->ArgNames({ "w", "h", "divisor" })
    ->Args({ 800, 600, 1 })
    ->Args({ 800, 600, 3 })
    ->Args({ 1024, 768, 1 })
    ->Args({ 1024, 768, 3 })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_IdleWindow)->ArgName("glFinish")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
