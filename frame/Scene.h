#pragma once
// A full-window 3D view (the record scene, the intro) that receives the input the widgets do not
// take and draws itself under them; the scene manager keeps the registered scenes and which one
// is active.

#include "platform/gui/InputRecord.h"
#include "platform/gui/WinMessages.h"
#include "widgets/Message.h"

#include <cstdint>
#include <vector>

namespace kelvra {

class Scene {
public:
    Scene() = default;
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Registers the scene under a unique id, runs onCreate and makes it active without
    // notification. Answers 0 (and registers nothing) when the id is taken.
    virtual int create(int32_t id, intptr_t parameter);
    virtual int onCreate() { return 0; }
    virtual int spareHook() { return 0; }
    virtual int setProjection() { return 0; }
    virtual int onTimer() { return 0; }
    virtual int onLButtonDblClk(const MouseInput&) { return 0; }
    virtual int onLButtonDown(const MouseInput&) { return 0; }
    virtual int onLButtonUp(const MouseInput&) { return 0; }
    virtual int onRButtonDown(const MouseInput&) { return 0; }
    virtual int onRButtonUp(const MouseInput&) { return 0; }
    virtual int onMouseMove(const MouseInput&) { return 0; }
    virtual int onMouseWheel(const MouseInput&) { return 0; }
    virtual int onSetCursor() { return NoCursorChosen; }
    virtual int onCommand(uintptr_t, intptr_t) { return 0; }
    virtual int onChar(const KeyInput&) { return 0; }
    virtual int onKeyDown(const KeyInput&) { return 0; }
    virtual int onKeyUp(const KeyInput&) { return 0; }
    virtual int onEvent(const Message&) { return 0; }
    virtual void render() { }
    virtual void animate() { }
    virtual int onAppEvent(const Message&) { return 0; }
    virtual void drawOverlay() { }
    virtual void onActivate(int32_t /*previousId*/) { }
    virtual void onDeactivate(int32_t /*nextId*/) { }
    virtual int pick(int, int) { return -1; }
    // The main window lost the keyboard focus: a drag the scene holds (no button-up will come)
    // ends here.
    virtual void onFocusLost() { }

    // How the scene moves by itself, asked before every frame step: frames are drawn only while
    // something moves or something changed.
    enum class Motion {
        // Still: nothing changes until input or a message comes.
        None,
        // Only the scene's ambient motion (an idle camera drift, a resting cursor's circling, a
        // moving background): the frame lets it run while someone uses the window and no dialog
        // or menu stands over it; otherwise the scene stands still where it is.
        Ambient,
        // Something under way that must finish (a flight, a fade, a scroll): frames until it ends.
        Busy,
    };
    virtual Motion motion() const { return Motion::None; }

    // What the frame asks of the active scene. The record scene answers yes to both; the intro
    // plays in a bare black frame and keeps running while the window is in the background.
    // The window frame shows its caption text and buttons.
    virtual bool showsCaption() const { return false; }
    // The frame stops stepping (and shows its paused banner) while the window is inactive.
    virtual bool pausesWhenInactive() const { return false; }

    int32_t id() const { return m_id; }
    int64_t registrationNumber() const { return m_registration; }
    int32_t kind() const { return m_kind; }
    void setKind(int32_t kind) { m_kind = kind; }

private:
    int32_t m_kind { 0 };
    int64_t m_registration { 0 };
    int32_t m_id { -1 };
    bool m_registered { false };
};

// The registered scenes in registration order. The active and the previous scene are kept as
// pointers, not list positions, so removing a scene that stands before them in the list cannot
// make another scene active by accident.
// What the active scene's input handlers set and the frame, the effects and the toolkit read.
struct SceneInputState {
    // 1 while a left press that started in the scene is held.
    int32_t dragActive { 0 };
    // 1 while the right-button mouse-look is held.
    int32_t mouseLook { 0 };
    // 1 while the scene has seen Control go down.
    int32_t ctrlHeld { 0 };
    // 1 while the intro's keyframe player runs (the render pass draws the scene's overlay then).
    int32_t introPlayerRunning { 0 };
    // GL_RENDER (7168), or GL_SELECT (7170) while a scene's pick runs its selection pass.
    int32_t renderMode { 7168 };
};

namespace SceneManager {

constexpr int kCapacity = 200;

SceneInputState& state();

Scene* find(int32_t id);
int exists(int32_t id);
Scene* activeScene();
int32_t activeSceneId();
// Makes the scene with this id active; with notify the new scene hears onActivate(old id)
// before the old one hears onDeactivate(new id). Answers 0 when no scene has the id.
int activate(int32_t id, int notify);
int count();

// Used by Scene itself.
bool add(Scene* scene);
void remove(Scene* scene);

} // namespace SceneManager

} // namespace kelvra
