#pragma once
// How the record scene's one camera (the global transform of frame/SceneState.h) moves: it idles
// (a slow pitch see-saw or a continuous turn), follows the mouse while the right button is held
// (rotate, dolly and pan, each with inertia), flies to a card and back behind a fade of the
// screen, and jumps to a given pose behind a fade. The scene's animate runs step() once a frame;
// every per-second rate becomes a per-frame step through the frame factor.
//
// Implemented: [x] modes 1 idle, 2 mouse-look, 3 fly to a card, 5 fly back, 6 fade out,
//                  7 fade in, 8 fade out and in, 9 fly to a pose
//              [x] see-saw and turn, five mouse-look axes with gains, caps, clamps and decays
//              [x] mouse-look motion fed as relative motion (the pointer is never warped)
//
// The card views themselves are not drawn here: they come in as hooks, which frame/CameraViews fills.
//
// A fade that cannot be registered (the effect table is full or its key is taken) counts as
// done, so a flight always ends and the application gets its arrival message.
#include "frame/MotionTween.h"
#include "scene/CameraPose.h"

#include <cstdint>
#include <functional>

namespace kelvra {

class CameraController {
public:
    enum Mode : int32_t {
        kIdle = 1,
        kMouseLook = 2,
        kFlyToCard = 3,
        kFlyBack = 5,
        kFadeOut = 6,
        kFadeIn = 7,
        kFadeOutIn = 8,
        kFlyToPose = 9,
    };
    // Effect keys of the camera's fades; 17 is a further camera effect that mode changes remove.
    static constexpr int32_t kFadeToColorKey = 5;
    static constexpr int32_t kFadeFromColorKey = 4;
    static constexpr int32_t kCameraEffectKey = 17;

    // The five mouse-look axes.
    enum Axis : int { kYaw = 0, kPitch, kDolly, kPanX, kPanY, kAxisCount };

    // What the controller asks of the scene and the card views.
    struct Hooks {
        // Places the camera for the card in the slot and starts the view tween's approach;
        // 0 when it placed nothing.
        std::function<int(int slot, MotionTween& tween)> viewNext;
        // Moves the camera along the approach; non-zero while it still moves.
        std::function<int(MotionTween& tween)> viewStep;
        // The camera has reached the card: the scene posts its action 101.
        std::function<void()> arrived;
    };

    static CameraController& instance();
    // Back to the state of a fresh process: mode 1, idle kind 1, no hooks, nothing moving.
    void resetAll();
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    void setViewHooks(std::function<int(int, MotionTween&)> next, std::function<int(MotionTween&)> step)
    {
        m_hooks.viewNext = std::move(next);
        m_hooks.viewStep = std::move(step);
    }
    // The owner (the scene that set the hook) is remembered, so a scene that goes away after its
    // successor was made drops only its own hook.
    void setArrivalHook(std::function<void()> arrived, const void* owner = nullptr)
    {
        m_hooks.arrived = std::move(arrived);
        m_arrivalOwner = owner;
    }
    void dropArrivalHook(const void* owner)
    {
        if (m_arrivalOwner == owner)
            setArrivalHook(nullptr);
    }

    // 0 refused, 1 done, 2 already there (mode 3 at the current card).
    int setMode(int mode, int slot = -1, const CameraPose* pose = nullptr);
    // 1 for the pitch see-saw, anything else the continuous turn (stored as 4).
    void setIdleKind(int kind) { m_idleKind = kind == 1 ? 1 : 4; }
    int idleKind() const { return m_idleKind; }
    int mode() const { return m_mode; }
    int isAtCard() const { return m_atCard; }
    int currentCard() const { return m_atCard ? m_currentCard : -1; }
    void overviewPose(CameraPose& out) const { out = m_overview; }

    // One frame of the current mode.
    void step();
    // Whether the camera moves by itself: a flight, a fade or mouse-look under way, or inertia
    // still turning it (Busy); only the idle swing or turn (Ambient); nothing (None).
    enum class Motion { None, Ambient, Busy };
    Motion motion() const;

    // Mouse-look input: the pointer's motion in pixels since the last call (right = +x,
    // down = +y), summed until the next step.
    void addMouseMotion(int dx, int dy);

    // Inspection for tests and the camera panel.
    int seeSawState() const { return m_seeSaw; }
    int turnDirection() const { return m_turnDirection; }
    void setTurnDirection(int direction) { m_turnDirection = direction < 0 ? -1 : 1; }
    // Velocity of an axis in its first (left / up) or second (right / down) direction.
    double velocity(Axis axis, int second) const { return m_axes[axis].v[second ? 1 : 0]; }
    void setVelocity(Axis axis, int second, double v);
    int flyState() const { return m_flyState; }
    int pendingArrival() const { return m_pending101; }
    MotionTween& viewTween() { return m_viewTween; }

private:
    struct AxisState {
        double v[2] { 0.0, 0.0 };   // [0] left / up, [1] right / down
        int dir { 0 };              // -1 the first direction, +1 the second, 0 none yet
    };

    void commonStart();
    void stepSeeSaw();
    void stepTurn();
    void stepMouseLook();
    void stepFlyToCard();
    void stepFlyBack(bool toPose);
    void stepFades();
    void decayAll();

    // Drives one axis by the mouse motion delta (positive = left or up). Answers false when
    // the axis's clamp stopped the rest of its step.
    bool drive(Axis axis, double delta, double gainDivisor, double capDivisor);
    void decay(Axis axis);
    double& value(Axis axis);
    // Clamps the axis's camera value; true when the clamp hit (yaw wraps and never hits).
    bool clamp(Axis axis);

    Mode m_mode { kIdle };
    int32_t m_idleKind { 1 };
    int32_t m_atCard { 0 };
    int32_t m_currentCard { -1 };
    CameraPose m_overview;
    CameraPose m_target;
    int32_t m_flyState { 0 };
    int32_t m_pending101 { 0 };
    int32_t m_seeSaw { 2 };
    int32_t m_turnDirection { -1 };
    AxisState m_axes[kAxisCount];
    int m_motionX { 0 };
    int m_motionY { 0 };
    MotionTween m_viewTween;
    Hooks m_hooks;
    const void* m_arrivalOwner { nullptr };
};

} // namespace kelvra
