// The frame step, the render pass and the transition of AppFrame.
#include "frame/AppFrame.h"

#include "frame/Effect.h"
#include "frame/FadeRectEffect.h"
#include "core/GlobalParam.h"
#include "frame/Scene.h"
#include "media/Font2D.h"
#include "media/SoundRegistry.h"
#include "media/GLDraw.h"
#include "media/GlState.h"
#include "core/StringTable.h"
#include "core/Utf8.h"
#include "frame/SceneState.h"
#include "frame/WindowManagerPort.h"
#include "platform/Clock.h"
#include "platform/gui/FrameDemand.h"
#include "platform/gui/GlWindow.h"

#include <GL/gl.h>

#include <cmath>

namespace kelvra {

namespace {

// The longest the loop sleeps while nothing moves; input and the window timer wake it sooner.
constexpr uint64_t kRestWaitMs = 100;
constexpr int32_t kFadeOutKey = 19;
constexpr int32_t kFadeInKey = 18;

bool fadeRunning(int32_t key, Effect*& effect)
{
    effect = EffectRegistry::find(key);
    auto* fade = dynamic_cast<FadeRectEffect*>(effect);
    return fade && !fade->isDone();
}

} // namespace

void AppFrame::noteUserActivity()
{
    m_lastActivityMs = platform::monotonicMs();
    m_anyActivity = true;
    frameDemand::request();
}

bool AppFrame::frameWanted()
{
    const uint64_t now = platform::monotonicMs();
    // A transition runs the application's operation in its work phase: it goes on (and draws)
    // even while the window cannot be seen, so a database opens whatever the window does.
    if (m_transitionState != 0)
        return true;
    if (m_window && !m_headless && !m_window->isOnScreen())
        return false;
    if (frameDemand::pending() || EffectRegistry::count() > 0 || SoundRegistry::anyFading() ||
        windowManager().animating())
        return true;
    // The toolkit polls the pointer and its timers once a frame, paced by the widgets' own
    // frame timers (a button's hover, a list's hover, a bar's edge): frames keep coming a short
    // while after input so that those polls see it.
    if (m_anyActivity && now - m_lastActivityMs < kFramesAfterInputMs)
        return true;
    Scene* scene = SceneManager::activeScene();
    switch (scene ? scene->motion() : Scene::Motion::None) {
    case Scene::Motion::Busy:
        return true;
    case Scene::Motion::Ambient:
        return ambientAllowed(now);
    case Scene::Motion::None:
        break;
    }
    return false;
}

bool AppFrame::ambientAllowed(uint64_t now)
{
    // The idle drift is for someone at the window: not behind a dialog or a menu, and not for
    // ever once nobody touches anything.
    return m_anyActivity && now - m_lastActivityMs < kAmbientAfterInputMs && !windowManager().modalFormAbove() &&
           !windowManager().popupMenuLoopRunning();
}

uint64_t AppFrame::tick()
{
    if (!frameWanted()) {
        m_pacer.rest();
        return kRestWaitMs;
    }
    double elapsed = 0.0;
    uint64_t wait = 0;
    if (!m_pacer.due(time(), elapsed, wait))
        return wait;
    // What changed before this frame is shown by it; what changes during it asks again.
    frameDemand::drawn();

    double f = GlobalParam::frameFactor();
    if (SceneManager::state().renderMode == GL_RENDER) {
        GlobalParam::setFrameFactor(f * 10.0 / elapsed);
        // A scene that only drifts stands still while its drift is not wanted, even when
        // something else (a caret, an effect) has this frame drawn.
        Scene* scene = SceneManager::activeScene();
        if (scene && (scene->motion() != Scene::Motion::Ambient || ambientAllowed(platform::monotonicMs())))
            scene->animate();
        EffectRegistry::updateAll();
        windowManager().onFrame();
        SoundRegistry::updateAll();
        renderFrame();
    }
    GlobalParam::setFrameFactor(f);

    return m_pacer.waitAfterFrame(time());
}

void AppFrame::renderFrame()
{
    if (!m_window && !m_headless)
        return;
    Scene* scene = SceneManager::activeScene();
    if (SceneManager::state().renderMode == GL_RENDER)
        m_pacer.frameDrawn(time());
    bool multisample = m_settings.antialiasing && m_settings.pixelformat != -1;
    if (multisample && !m_headless)
        glEnable(GL_MULTISAMPLE);

    clearFrame();
    if (scene)
        scene->setProjection();
    if (!m_renderFlag)
        return;
    if (scene)
        scene->render();
    if (SceneManager::state().renderMode == GL_RENDER)
        EffectRegistry::drawAll();
    // The transition's work phase ends the pass: what it drew stays on screen without a swap.
    if (m_transitionState != 0 && transition())
        return;
    if (SceneManager::state().renderMode == GL_RENDER) {
        // From far away the scene's depth would hide the widgets.
        if (cameraTransform().z > 5.0 && !m_headless)
            glClear(GL_DEPTH_BUFFER_BIT);
        windowManager().drawAll();
    }
    if (SceneManager::state().renderMode != GL_RENDER)
        return;
    if (SceneManager::state().introPlayerRunning && scene)
        scene->drawOverlay();
    drawBanner();
    if (m_settings.showFrameRate)
        drawFpsLine();
    paintCaption();
    if (multisample && !m_headless)
        glDisable(GL_MULTISAMPLE);
    swapBuffers();

    m_pacer.frameShown(time());
}

void AppFrame::startTransition(int operation, int state, int waitText)
{
    m_transitionOperation = operation;
    m_transitionState = state;
    m_transitionWaitText = waitText;
}

void AppFrame::createFade(int key, int direction)
{
    std::unique_ptr<Effect> fade = std::make_unique<FadeRectEffect>(direction, 0.0, 0.0, 0.0);
    // A full registry (or the key still held by an earlier fade) leaves the fade unregistered:
    // the transition then does not wait for this one.
    EffectRegistry::add(key, -1, 1, fade);
}

int AppFrame::transition()
{
    switch (m_transitionState) {
    case 1: {
        createFade(kFadeOutKey, 0);
        m_transitionState = 2;
        Message m;
        m.category = msg::Transition;
        m.p1 = m_transitionOperation;
        m.p2 = 1;
        onMessage(m);
        return 0;
    }
    case 2: {
        Effect* fade = nullptr;
        if (fadeRunning(kFadeOutKey, fade))
            return 0;
        if (fade)
            fade->finish();
        windowManager().drawAll();
        swapBuffers();
        if (m_transitionWaitText)
            drawWaitText();
        Message m;
        m.category = msg::Transition;
        m.p1 = m_transitionOperation;
        m.p2 = 2;
        // The application does the long work of the operation inside this call.
        onMessage(m);
        m_loadingTotal = 0;
        if (m_transitionWaitText)
            platform::sleepMs(300);
        m_transitionWaitText = 1;
        createFade(kFadeInKey, 1);
        m_transitionState = 3;
        Message broadcast;
        broadcast.category = msg::Broadcast;
        broadcast.p1 = 3;
        windowManager().broadcast(broadcast);
        return 1;
    }
    case 3: {
        Effect* fade = nullptr;
        if (fadeRunning(kFadeInKey, fade))
            return 0;
        m_transitionState = 0;
        if (fade)
            fade->finish();
        Message m;
        m.category = msg::Transition;
        m.p1 = m_transitionOperation;
        m.p2 = 3;
        windowManager().postAppMessage(m);
        return 0;
    }
    default:
        return 0;
    }
}

namespace {

// A UI text as the fixed 255-byte buffers of the screens hold it, never cut inside a character.
std::string screenText(int32_t id)
{
    std::string text = StringTable::get(id);
    text.resize(utf8::cutLength(text, 254));
    return text;
}

} // namespace

void AppFrame::drawWaitText()
{
    // The black screen of the work phase with the wait text centred on it.
    if (!m_headless) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (Font2D::isCreated()) {
            set2DMode(1.0f);
            glDisable(GL_TEXTURE_2D);
            glColor3ub(200, 200, 200);
            Font2D::select(0, 400);
            std::string text = screenText(115);
            int x = clientWidth() / 2 - Font2D::textWidth(text) / 2;
            int y = clientHeight() / 2 - Font2D::charHeight(U'W') / 2;
            Font2D::printText(x, y, text);
        }
    }
    swapBuffers();
}

void AppFrame::beginLoadingProgress(int total, LoadingDraw draw)
{
    m_loadingDraw = draw;
    m_loadingTotal = total > 0 ? total : 1;
    m_loadingCounter = 0;
}

void AppFrame::stepLoadingProgress()
{
    if (m_loadingTotal == 0 || !m_loadingDraw)
        return;
    if (!m_headless) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    ++m_loadingCounter;
    m_loadingDraw(m_loadingTotal, m_loadingCounter);
    if (m_loadingCounter >= m_loadingTotal) {
        m_loadingTotal = 0;
        m_loadingDraw = nullptr;
    }
    swapBuffers();
}

void AppFrame::drawBanner()
{
    if (!m_framePaused || SceneManager::state().renderMode != GL_RENDER || m_headless || !m_window)
        return;
    int cx = clientWidth() / 2;
    int cy = clientHeight() / 2;
    Rect box { static_cast<double>(cx - 100), static_cast<double>(cx + 100), static_cast<double>(cy - 30),
               static_cast<double>(cy + 30) };
    set2DMode(1.0f);
    if (Font2D::isCreated()) {
        Font2D::select(1, 400);
        glColor3ub(255, 255, 255);
        std::string text = screenText(4045);
        Font2D::printText(cx - Font2D::textWidth(text) / 2, cy + 5, text);
    }
    {
        // The scene leaves lighting on, which would swap the box colours for its material.
        glstate::Capability lighting(GL_LIGHTING, false);
        GLDraw::roundRect(box, 4, false, 200, 200, 200, 100);
        GLDraw::roundRect(box, 4, true, 0, 0, 0, 150);
    }
    sceneProjection();
}

std::string AppFrame::fpsLineText(double framesPerSecond, double x, double y, double z, double yaw, double pitch,
    double roll)
{
    // Numbers formatted here by a literal of ours; the line is then drawn as plain text.
    return formatLimited(254, "FPS: %3.1f: xt=%3.2f,yt=%3.2f,zt=%3.2f | xr=%3.2f,yr=%3.2f,zr=%3.2f", framesPerSecond,
        x, y, z, yaw, pitch, roll);
}

void AppFrame::drawFpsLine()
{
    if (SceneManager::state().renderMode != GL_RENDER || m_headless || !m_window || !Font2D::isCreated())
        return;
    const CameraTransform& c = cameraTransform();
    const std::string text = fpsLineText(m_pacer.framesPerSecond(), c.x, c.y, c.z, c.yaw, c.pitch, c.roll);
    set2DMode(1.0f);
    Font2D::select(0, 400);
    glColor3ub(200, 200, 200);
    Font2D::printText(11, clientHeight() - 10, text);
    sceneProjection();
}

} // namespace kelvra
