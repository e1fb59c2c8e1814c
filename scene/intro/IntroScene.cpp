/*
 * Plays the start-up flight by driving the record scene's camera from the intro store. onCreate
 * loads the sound and the path, the first step starts the clock, and each later step samples the
 * path, writes the shared camera transform and picks the fade colour. Rendering is handed to the
 * record scene, which reads that same camera. Outside editing mode the flight finishes through
 * end, which gives back the pointer and starts the transition; in editing mode input goes to the
 * record scene instead.
 */
#include "scene/intro/IntroScene.h"

#include "core/GlobalParam.h"
#include "frame/AppFrame.h"
#include "frame/SceneState.h"
#include "media/GLSmartTexture.h"
#include "media/SoundEffect.h"
#include "platform/gui/GlWindow.h"
#include "scene/Cursor3D.h"
#include "scene/RecordScene.h"
#include "scene/background/SceneBackground.h"
#include "scene/render/SceneProjection.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace kelvra {

namespace {

constexpr int kArrowCursor = 1000;
constexpr uint32_t kEscape = 27;
constexpr double kSoundFadeSpeed = 0.0008;

} // namespace

IntroScene::IntroScene(IntroStore& store)
    : m_store(store)
{
}

IntroScene::~IntroScene()
{
    // Destroyed in mid-run, the scene must still clear the running flag, which is shared with the
    // frame, and bring back the pointer. After end both are already done.
    if (m_active && !m_ended) {
        m_store.stop();
        platform::gui::showPointer(true);
    }
}

RecordScene* IntroScene::recordScene() const
{
    return dynamic_cast<RecordScene*>(SceneManager::find(RecordScene::kSceneId));
}

int IntroScene::onCreate()
{
    // Editing mode needs the store loaded even when the intro option is off.
    if (globalParam.generalOptions.intro == 0 && !m_editing)
        return 0;
    // A repeated onCreate reads the path again but neither replaces the sound nor hides the
    // pointer a second time.
    if (!m_started) {
        m_started = true;
        m_sound = std::make_unique<SoundEffect>();
        m_sound->load(GlobalParam::uiShareFile("intro.wav"), kSoundId);
        if (!m_editing)
            platform::gui::showPointer(false);
    }
    m_active = 1;
    m_store.load(introFileToRead());
    // The pictures are decoded once here; one that cannot be is left out when drawing (as all
    // are without a GL context: nothing is drawn then).
    for (IntroBitmap& b : m_store.bitmaps) {
        if (!platform::gui::hasCurrentContext())
            break;
        b.texture = GLSmartTexture::get(b.file);
        if (b.texture)
            b.texture->loadAlpha();
    }
    return 0;
}

void IntroScene::onActivate(int32_t)
{
    if (AppFrame* app = AppFrame::instance())
        app->setBackColor(0, 0, 0);
}

int IntroScene::setProjection()
{
    int W = 1, H = 1;
    sceneViewportSize(W, H);
    const Letterbox box = letterbox(W, H);
    glViewport(box.x, box.y, box.width, box.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The far plane is 200 here, against 50 in applySceneProjection; the near plane follows the
    // same rule as sceneNearPlane.
    gluPerspective(45.0, double(box.width) / double(box.height > 0 ? box.height : 1),
        cameraTransform().z > 3 ? 0.05 : 0.5, 200.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0.0, 0.0, -10.0);
    return 1;
}

void IntroScene::animate()
{
    RecordScene* scene = recordScene();
    if (!scene)
        return;
    if (m_editing && !m_store.running()) {
        scene->animate();   // the camera is the developer's to move
    } else {
        scene->cursor().animate();
        // The record scene's background goes on moving behind the flight.
        updateSceneBackground(GlobalParam::frameFactor());
    }
    step();
}

// Busy until the first step is done, because that step is what starts the clock; without a frame
// the flight would never begin.
Scene::Motion IntroScene::motion() const
{
    // The flight plays by the clock: every frame of it is drawn.
    if (!m_firstStepDone || m_store.running())
        return Motion::Busy;
    RecordScene* scene = recordScene();
    if (!scene)
        return Motion::None;
    if (m_editing)
        return scene->motion();
    return scene->cursor().isTravelling() ? Motion::Busy : Motion::Ambient;
}

void IntroScene::step()
{
    // The clock starts here and not in onCreate, so time spent loading does not eat into the
    // flight.
    if (!m_firstStepDone) {
        m_firstStepDone = true;
        if (!m_editing) {
            if (m_sound)
                m_sound->play(0);
            m_store.startClock();
        }
    }
    if (!m_store.running())
        return;
    const double t = m_store.elapsed();
    m_frameTime = t;
    // Without keyframes endTime is 0, so an empty path ends on the first step. The test must come
    // before samplePath, which wraps the time: on a path from 0 to 5000 a sample at 5000 would
    // jump back to the first pose.
    if (m_store.endTime() <= t) {
        m_store.stop();
        m_fadeColour = { 0, 0, 0, 0 };
        if (!m_editing)
            end(kPathEnded);
        return;
    }
    const Keyframe k = samplePath(m_store.positions, t);
    CameraTransform& camera = cameraTransform();
    camera.x = k.x;
    camera.y = k.y;
    camera.z = k.z;
    camera.yaw = k.yaw;
    camera.pitch = k.pitch;
    camera.roll = k.roll;

    m_fadeColour = { 0, 0, 0, 0 };
    // The first fade in file order that covers this moment wins, and later overlapping ones are
    // ignored. A ramp of 0 still counts as covering it; only -1 means inactive.
    for (const FadeKeyframe& f : m_store.fades) {
        const double ramp = fadeRamp(t, f);
        if (ramp >= 0) {
            m_fadeColour = { float(f.red), float(f.green), float(f.blue), float(ramp) };
            break;
        }
    }
}

void IntroScene::render()
{
    // Once the run has stopped outside editing mode nothing is drawn, not even the clear.
    if (!m_store.running() && !m_editing)
        return;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (RecordScene* scene = recordScene())
        scene->render();
}

void IntroScene::end(int reason)
{
    // The path's end, a click and Esc all lead here, so the flag is set before anything else and a
    // further call returns at once.
    if (m_ended)
        return;
    m_ended = true;
    m_store.stop();
    m_fadeColour = { 0, 0, 0, 0 };
    SceneInputState& input = SceneManager::state();
    // A drag or mouse look still in progress must not carry over into the scene that follows.
    input.dragActive = 0;
    input.mouseLook = 0;
    AppFrame* app = AppFrame::instance();
    if (app)
        app->setCurrentCursor(kArrowCursor);
    m_active = 0;
    platform::gui::captureMouse(false);
    platform::gui::showPointer(true);
    // The sound unloads itself when the fade ends; the object stays ours.
    if (m_sound)
        m_sound->fadeOut(kSoundFadeSpeed, SoundEffect::kEndUnload);
    if (app)
        app->startTransition(107, reason == kPathEnded ? 2 : 1, 0);
}

// ---- Input: the intro takes every click and key; in editing mode the record scene has them ----

int IntroScene::onLButtonDown(const MouseInput& in)
{
    if (m_editing) {
        RecordScene* scene = recordScene();
        return scene ? scene->onLButtonDown(in) : 0;
    }
    end(kInterrupted);
    return 1;
}

int IntroScene::onKeyDown(const KeyInput& in)
{
    if (m_editing) {
        RecordScene* scene = recordScene();
        return scene ? scene->onKeyDown(in) : 0;
    }
    // Esc alone ends the intro, but the other keys are reported as handled too, so they have no
    // effect while it plays.
    if (in.code == kEscape)
        end(kInterrupted);
    return 1;
}

int IntroScene::onKeyUp(const KeyInput& in)
{
    // Without editing mode the pointer stays null and the event is reported as not handled. The
    // handlers below follow the same pattern.
    RecordScene* scene = m_editing ? recordScene() : nullptr;
    return scene ? scene->onKeyUp(in) : 0;
}

int IntroScene::onLButtonUp(const MouseInput& in)
{
    RecordScene* scene = m_editing ? recordScene() : nullptr;
    return scene ? scene->onLButtonUp(in) : 0;
}

int IntroScene::onRButtonDown(const MouseInput& in)
{
    RecordScene* scene = m_editing ? recordScene() : nullptr;
    return scene ? scene->onRButtonDown(in) : 0;
}

int IntroScene::onRButtonUp(const MouseInput& in)
{
    RecordScene* scene = m_editing ? recordScene() : nullptr;
    return scene ? scene->onRButtonUp(in) : 0;
}

int IntroScene::onMouseMove(const MouseInput& in)
{
    RecordScene* scene = m_editing ? recordScene() : nullptr;
    return scene ? scene->onMouseMove(in) : 0;
}

int IntroScene::onMouseWheel(const MouseInput& in)
{
    RecordScene* scene = m_editing ? recordScene() : nullptr;
    return scene ? scene->onMouseWheel(in) : 0;
}

} // namespace kelvra
