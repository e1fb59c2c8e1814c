/*
 * Moves the scene camera by one step per call according to the current mode: idle swing or turn,
 * mouse look, flights and fades. setMode checks a request and prepares the state; step then runs
 * that mode until a flight or fade puts it back to idle. Flights and fades keep their progress in
 * m_flyState and wait on effects held in EffectRegistry under fixed keys. Mouse motion is
 * collected between steps, turned into velocities per axis and direction, and left to decay as
 * inertia that goes on in idle.
 */
#include "scene/CameraController.h"

#include "core/GlobalParam.h"
#include "frame/AppFrame.h"
#include "frame/Effect.h"
#include "frame/FadeRectEffect.h"
#include "frame/Scene.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kelvra {

namespace {

// The camera change of a positive motion delta (left or up) per axis: yaw turns left, pitch
// looks up, dolly moves in, pan x moves left, pan y moves up.
constexpr double kPositiveSign[CameraController::kAxisCount] { -1.0, -1.0, 1.0, -1.0, 1.0 };
// The decay divisor q per axis.
constexpr double kDecayQ[CameraController::kAxisCount] { 1.0, 1.0, 2.0, 1.5, 1.5 };

// Callers pair direction 0 with kFadeToColorKey and direction 1 with kFadeFromColorKey.
void addFade(int32_t key, int direction)
{
    std::unique_ptr<Effect> fade = std::make_unique<FadeRectEffect>(direction, globalParam.fade[0],
                                                                     globalParam.fade[1], globalParam.fade[2]);
    EffectRegistry::add(key, -1, 1, fade);
}

// A fade that could not be registered counts as done, so no flight waits forever.
bool fadeDone(int32_t key)
{
    auto* fade = dynamic_cast<FadeRectEffect*>(EffectRegistry::find(key));
    return !fade || fade->isDone();
}

void finishFade(int32_t key)
{
    if (Effect* e = EffectRegistry::find(key))
        e->finish();
}

} // namespace

CameraController& CameraController::instance()
{
    static CameraController controller;
    return controller;
}

void CameraController::resetAll()
{
    *this = CameraController();
}

// Slot 0 holds the speed for direction -1 and slot 1 the speed for direction 1; dir tells decay
// which of the two is live.
void CameraController::setVelocity(Axis axis, int second, double v)
{
    m_axes[axis].v[second ? 1 : 0] = v;
    m_axes[axis].dir = second ? 1 : -1;
}

// Must run before a mode adds its own fade, since it removes whatever is registered under the same
// keys. It also drops inertia and mouse motion collected before the mode began.
void CameraController::commonStart()
{
    for (AxisState& a : m_axes)
        a = AxisState();
    m_motionX = m_motionY = 0;
    EffectRegistry::remove(kFadeToColorKey);
    EffectRegistry::remove(kFadeFromColorKey);
    EffectRegistry::remove(kCameraEffectKey);
}

// Returns 1 when the mode was taken, 0 when it was refused and 2 when the camera is already at the
// requested card. The refusing checks come before commonStart, so a refused request leaves the
// running mode untouched.
int CameraController::setMode(int mode, int slot, const CameraPose* pose)
{
    switch (mode) {
    case kIdle:
        // Only the mode changes here, so the velocities left by mouse look go on decaying in the
        // idle steps.
        m_mode = kIdle;
        return 1;
    case kMouseLook:
        commonStart();
        m_atCard = 0;
        m_mode = kMouseLook;
        return 1;
    case kFlyToCard: {
        if (slot < 0 || slot > 5)
            return 0;
        const bool wasAtCard = m_atCard != 0;
        if (wasAtCard && slot == m_currentCard)
            return 2;
        commonStart();
        m_atCard = 0;
        // Taken only when the flight does not start at a card. Going from card 2 to card 4 keeps
        // the pose saved before card 2, which is where kFlyBack returns to.
        if (!wasAtCard)
            m_overview = CameraPose::fromTransform(cameraTransform());
        m_flyState = 0;
        m_pending101 = 0;
        m_currentCard = slot;
        m_mode = kFlyToCard;
        return 1;
    }
    case kFlyBack:
        // m_atCard is set when the view switches to the card, so a flight back is refused during
        // the first fade but accepted during the approach.
        if (!m_atCard)
            return 0;
        commonStart();
        m_atCard = 0;
        m_flyState = 0;
        m_mode = kFlyBack;
        return 1;
    case kFadeOut:
        commonStart();
        m_atCard = 0;
        addFade(kFadeToColorKey, 0);
        m_mode = kFadeOut;
        return 1;
    case kFadeIn:
        commonStart();
        m_atCard = 0;
        addFade(kFadeFromColorKey, 1);
        m_mode = kFadeIn;
        return 1;
    case kFadeOutIn:
        commonStart();
        m_atCard = 0;
        m_flyState = 0;
        m_mode = kFadeOutIn;
        return 1;
    case kFlyToPose:
        if (!pose)
            return 0;
        commonStart();
        m_atCard = 0;
        m_target = *pose;
        m_flyState = 0;
        m_mode = kFlyToPose;
        return 1;
    default:
        return 0;
    }
}

void CameraController::step()
{
    switch (m_mode) {
    case kIdle:
        if (m_idleKind == 1)
            stepSeeSaw();
        else
            stepTurn();
        break;
    case kMouseLook:
        stepMouseLook();
        break;
    case kFlyToCard:
        stepFlyToCard();
        break;
    case kFlyBack:
        stepFlyBack(false);
        break;
    case kFlyToPose:
        // The swing runs before the flight, so in the step that puts the camera at the target pose
        // the pose has the last word.
        stepSeeSaw();
        stepFlyBack(true);
        break;
    case kFadeOut:
    case kFadeIn:
    case kFadeOutIn:
        stepSeeSaw();
        stepFades();
        break;
    }
}

CameraController::Motion CameraController::motion() const
{
    if (m_mode != kIdle)
        return Motion::Busy;
    // Inertia decays geometrically and never reaches 0: below this a step moves nothing visible.
    constexpr double kStill = 1e-3;
    for (const AxisState& a : m_axes)
        if (a.dir != 0 && a.v[a.dir < 0 ? 0 : 1] > kStill)
            return Motion::Busy;
    // Only the speed of the selected idle kind counts: with kind 1 and main_speed 0 the result is
    // None even if idle_turn_speed is set.
    const bool swings = m_idleKind == 1 ? globalParam.main_speed != 0.0 : globalParam.idle_turn_speed != 0.0;
    return swings ? Motion::Ambient : Motion::None;
}

void CameraController::stepFades()
{
    if (m_mode == kFadeOut) {
        // Unlike the other fades, this one is not told to finish; commonStart removes it by key
        // when a later mode starts.
        if (fadeDone(kFadeToColorKey))
            m_mode = kIdle;
        return;
    }
    if (m_mode == kFadeIn) {
        if (fadeDone(kFadeFromColorKey)) {
            finishFade(kFadeFromColorKey);
            m_mode = kIdle;
        }
        return;
    }
    // Fade out and in.
    if (m_flyState == 0) {
        // The first fade is added here rather than in setMode, so it begins with the first step of
        // the mode.
        addFade(kFadeToColorKey, 0);
        m_flyState = 1;
    } else if (m_flyState == 1) {
        if (fadeDone(kFadeToColorKey)) {
            finishFade(kFadeToColorKey);
            addFade(kFadeFromColorKey, 1);
            m_flyState = 2;
        }
    } else if (fadeDone(kFadeFromColorKey)) {
        finishFade(kFadeFromColorKey);
        m_mode = kIdle;
    }
}

void CameraController::stepFlyToCard()
{
    if (m_flyState == 0) {
        addFade(kFadeToColorKey, 0);
        m_pending101 = 1;
        m_flyState = 1;
        return;
    }
    if (m_flyState == 1) {
        if (!fadeDone(kFadeToColorKey))
            return;
        // The view changes only once the fade to the colour is done, which hides the jump. From
        // here on the camera counts as being at the card, even though the approach is still
        // running.
        finishFade(kFadeToColorKey);
        addFade(kFadeFromColorKey, 1);
        if (m_hooks.viewNext)
            m_hooks.viewNext(m_currentCard, m_viewTween);
        m_flyState = 2;
        m_atCard = 1;
        return;
    }
    // State 2: the fade from the colour and the approach run together; the arrival message goes
    // out once, at the earlier of their ends.
    if (m_pending101 && fadeDone(kFadeFromColorKey)) {
        finishFade(kFadeFromColorKey);
        m_pending101 = 0;
        if (m_hooks.arrived)
            m_hooks.arrived();
    }
    // Without a viewStep hook the approach counts as ended, so the flight finishes in this step.
    const int moving = m_hooks.viewStep ? m_hooks.viewStep(m_viewTween) : 0;
    if (!moving) {
        if (m_pending101) {
            m_pending101 = 0;
            if (m_hooks.arrived)
                m_hooks.arrived();
        }
        m_mode = kIdle;
    }
}

void CameraController::stepFlyBack(bool toPose)
{
    if (m_flyState == 0) {
        addFade(kFadeToColorKey, 0);
        m_flyState = 1;
    } else if (m_flyState == 1) {
        if (!fadeDone(kFadeToColorKey))
            return;
        finishFade(kFadeToColorKey);
        addFade(kFadeFromColorKey, 1);
        m_flyState = 2;
        // The whole transform is replaced in one step behind the finished fade; the camera does
        // not travel between the two poses.
        cameraTransform() = (toPose ? m_target : m_overview).toTransform();
    } else if (fadeDone(kFadeFromColorKey)) {
        finishFade(kFadeFromColorKey);
        m_mode = kIdle;
    }
}

void CameraController::stepTurn()
{
    const double f = GlobalParam::frameFactor();
    CameraTransform& t = cameraTransform();
    // A speed of 3 at a frame factor of 2 turns the yaw by 1.5 in this step, to which decayAll
    // adds any inertia left.
    t.yaw += (m_turnDirection == -1 ? -1.0 : 1.0) * globalParam.idle_turn_speed / f;
    wrapAngle(t.yaw);
    decayAll();
}

void CameraController::stepSeeSaw()
{
    const double f = GlobalParam::frameFactor();
    const double m = globalParam.main_speed;
    const double half = globalParam.main_amplitude / 2.0;
    // The swing speed lives outside the controller, so it carries over when a mode change
    // interrupts the swing.
    double& v = globalParam.mspin;
    double& pitch = cameraTransform().pitch;
    // States 1 and 2 raise the pitch while speeding up and slowing down; 3 and 4 lower it in the
    // same way. With main_amplitude 4 and a frame factor of 1, v climbs 1, 2, 3, passes the half
    // of 2 and enters state 2, then falls 2, 1, 0, -1 and enters state 3.
    switch (m_seeSaw) {
    case 1:
    case 2:
        pitch += v * m / f;
        // Reaching the limit turns the swing round from rest, and the early return leaves inertia
        // out of this step.
        if (pitch > 90.0) {
            pitch = 90.0;
            m_seeSaw = 3;
            v = 0.0;
            return;
        }
        if (m_seeSaw == 1) {
            v += 1.0 / f;
            if (v > half)
                m_seeSaw = 2;
        } else {
            v -= 1.0 / f;
            if (v < 0.0)
                m_seeSaw = 3;
        }
        break;
    default:
        pitch -= v * m / f;
        if (pitch < 0.0) {
            pitch = 0.0;
            m_seeSaw = 1;
            v = 0.0;
            return;
        }
        if (m_seeSaw == 3) {
            v += 1.0 / f;
            if (v > half)
                m_seeSaw = 4;
        } else {
            v -= 1.0 / f;
            if (v < 0.0)
                m_seeSaw = 1;
        }
        break;
    }
    decayAll();
}

void CameraController::decayAll()
{
    decay(kYaw);
    decay(kPitch);
    decay(kDolly);
    decay(kPanX);
    decay(kPanY);
}

// Adds up, so several mouse events between two steps act as one movement. Motion gathered in other
// modes is cleared when mouse look starts.
void CameraController::addMouseMotion(int dx, int dy)
{
    m_motionX += dx;
    m_motionY += dy;
}

double& CameraController::value(Axis axis)
{
    CameraTransform& t = cameraTransform();
    switch (axis) {
    case kYaw: return t.yaw;
    case kPitch: return t.pitch;
    case kDolly: return t.z;
    case kPanX: return t.x;
    default: return t.y;
    }
}

// Returns true only when the value had to be pulled back; a value exactly on its limit passes. Yaw
// wraps around and so never reports a stop.
bool CameraController::clamp(Axis axis)
{
    static constexpr double kLow[kAxisCount] { 0.0, 0.0, -20.0, -6.0, -3.0 };
    static constexpr double kHigh[kAxisCount] { 360.0, 90.0, 10.0, 6.0, 0.95 };
    double& v = value(axis);
    if (axis == kYaw) {
        wrapAngle(v);
        return false;
    }
    if (v < kLow[axis]) {
        v = kLow[axis];
        return true;
    }
    if (v > kHigh[axis]) {
        v = kHigh[axis];
        return true;
    }
    return false;
}

void CameraController::decay(Axis axis)
{
    const double f = GlobalParam::frameFactor();
    const double d = globalParam.table_spin;
    AxisState& a = m_axes[axis];
    if (a.dir == 0)
        return;
    double& v = a.v[a.dir < 0 ? 0 : 1];
    // A larger divisor means a longer glide. With frame factor 2 and table_spin 5, a yaw speed of
    // 10 has divisor 10 and drops to 9, while a dolly speed of 10 has divisor 20 and drops to 9.5.
    const double divisor = f * d * kDecayQ[axis];
    if (divisor > 0.0)
        v -= v / divisor;
    // A divisor below 1 would take off more than the whole speed and reverse the motion, so the
    // speed stops at 0; a divisor of 0 or less stops it at once.
    if (v < 0.0 || !(divisor > 0.0))
        v = 0.0;
    value(axis) += (a.dir < 0 ? kPositiveSign[axis] : -kPositiveSign[axis]) * v;
    clamp(axis);
}

// Returns false when the axis ran into its limit; callers then skip the decay of the other axes
// that hangs on the result.
bool CameraController::drive(Axis axis, double delta, double gainDivisor, double capDivisor)
{
    const double f = GlobalParam::frameFactor();
    const double k = globalParam.mouse_speed;
    AxisState& a = m_axes[axis];
    const int index = delta > 0.0 ? 0 : 1;
    a.dir = index == 0 ? -1 : 1;
    double& v = a.v[index];
    v += std::fabs(delta) / (f * k * gainDivisor);
    // At a frame factor of 2 the cap is 200 for yaw and pitch, whose divisor is 1, and 10 for the
    // pans, whose divisor is 20.
    v = std::min(v, 400.0 / f / capDivisor);
    value(axis) += (index == 0 ? kPositiveSign[axis] : -kPositiveSign[axis]) * v;
    // The pan x clamp stops nothing; the pitch, dolly and pan y clamps end the axis's step.
    if (clamp(axis) && axis != kPanX && axis != kYaw)
        return false;
    // Clearing the opposite slot keeps an old glide from returning when the direction changes.
    a.v[1 - index] = 0.0;
    return true;
}

void CameraController::stepMouseLook()
{
    // Positive = left or up, as a cursor that moved from the last position to the current one.
    const double dx = -double(m_motionX);
    const double dy = -double(m_motionY);
    // Cleared as soon as it is read, so each movement drives the camera once.
    m_motionX = m_motionY = 0;
    const SceneInputState& input = SceneManager::state();

    // Tested before the drag, so holding Ctrl pans even while a drag is active.
    if (input.ctrlHeld) {
        if (dx != 0.0) {
            if (drive(kPanX, dx, 30.0, 20.0)) {
                decay(kPanY);
                decay(kYaw);
                decay(kPitch);
                decay(kDolly);
            }
        } else {
            decay(kPanX);
            decay(kPanY);
        }
        if (dy != 0.0) {
            if (drive(kPanY, dy, 30.0, 20.0))
                decay(kPanX);
        } else {
            decay(kPanY);
            decay(kPanX);
        }
        return;
    }
    if (input.dragActive) {
        if (dy != 0.0) {
            if (drive(kDolly, dy, 6.0, 6.0)) {
                decay(kYaw);
                decay(kPitch);
            }
        } else {
            decay(kDolly);
        }
        return;
    }
    // Yaw and pitch are handled apart: a purely sideways movement drives the yaw while the pitch
    // glides out.
    if (dx != 0.0) {
        if (drive(kYaw, dx, 1.0, 1.0))
            decay(kDolly);
    } else {
        decay(kDolly);
        decay(kYaw);
    }
    if (dy != 0.0) {
        if (drive(kPitch, dy, 1.0, 1.0))
            decay(kDolly);
    } else {
        decay(kDolly);
        decay(kPitch);
    }
}

} // namespace kelvra
