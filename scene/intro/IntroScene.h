#pragma once
// The intro: a short camera flight over the record scene at start-up, when the general option
// "GlobalParam.generalOptions.intro" is on. Scene 104 renders the record scene (103) in a
// letterboxed view while the camera follows the intro store's path, plays intro.wav once, tints
// the picture with the timed colour fades and shows the timed pictures over it. A click, Esc or
// the end of the path ends it: the pointer comes back, the sound fades out and the application's
// transition 107 (state 2 after the path, 1 when interrupted) takes the user into the record
// scene.
//
// In editing mode (the intro keyframe editor, scene/intro/IntroEditor.h) the intro does not
// play by itself and never ends: the editor starts and stops the path, the mouse and keys reach
// the record scene so that the camera can be moved, and the end of the path only stops it.
//
// `end` runs once: a second click or Esc while transition 107 runs does nothing (the first
// design reached the faded-out, deleted sound again).
//
// Implemented: [x] start (sound, pointer, intro.txt), black background on activation
//              [x] letterbox projection, the step (sound and clock, camera, fade colour)
//              [x] rendering through the record scene, the fade and picture overlay
//              [x] the record scene's background kept moving while the intro plays
//              [x] click, Esc and the end of the path, transition 107

#include "frame/Scene.h"
#include "scene/intro/IntroStore.h"

#include <array>
#include <memory>

namespace kelvra {

class RecordScene;
class SoundEffect;

class IntroScene : public Scene {
public:
    static constexpr int32_t kSceneId = 104;
    static constexpr int32_t kSoundId = 110;
    enum EndReason : int { kInterrupted = 0, kPathEnded = 1 };

    explicit IntroScene(IntroStore& store = introStore());
    ~IntroScene() override;

    // The start: nothing with the intro option off; else the sound (once), the pointer hidden,
    // intro.txt loaded into the store.
    int onCreate() override;
    void onActivate(int32_t previousId) override;
    int setProjection() override;
    void animate() override;
    Motion motion() const override;
    void render() override;
    void drawOverlay() override;
    int onLButtonDown(const MouseInput& in) override;
    int onKeyDown(const KeyInput& in) override;
    int onKeyUp(const KeyInput& in) override;
    int onLButtonUp(const MouseInput& in) override;
    int onRButtonDown(const MouseInput& in) override;
    int onRButtonUp(const MouseInput& in) override;
    int onMouseMove(const MouseInput& in) override;
    int onMouseWheel(const MouseInput& in) override;

    void end(int reason);

    // Editing mode (see above); set before the scene is made active.
    void setEditing(bool on) { m_editing = on; }
    bool editing() const { return m_editing; }
    // 1 from the start until the end.
    int active() const { return m_active; }
    bool ended() const { return m_ended; }
    // The colour over the picture this frame, RGBA 0..1; alpha 0 draws none.
    const std::array<float, 4>& fadeColour() const { return m_fadeColour; }
    SoundEffect* sound() const { return m_sound.get(); }
    IntroStore& store() const { return m_store; }

private:
    void step();
    RecordScene* recordScene() const;

    IntroStore& m_store;
    std::unique_ptr<SoundEffect> m_sound;
    std::array<float, 4> m_fadeColour { 0, 0, 0, 0 };
    // The intro's time of this frame (ms), read once by the step: the overlay draws the pictures
    // at it too, so that a frame shows one moment however long its drawing takes.
    double m_frameTime { 0 };
    int m_active { 0 };
    bool m_started { false };
    bool m_firstStepDone { false };
    bool m_ended { false };
    bool m_editing { false };
};

} // namespace kelvra
