/*
 * Moves a small glowing cursor between a resting circle and the cards of a scene, as a state
 * machine. timerStep reads the mouse and the camera and decides where the cursor should be;
 * command then switches the state and prepares the tween, phase and trail interval. animate uses
 * those to compute m_position once a frame, and draw turns that position into a sphere, a light or
 * sparkles. Camera and mouse-look take precedence over the mouse. The scene hears about arrivals
 * and departures through notifyScene, whose message carries m_targetSlot as it stands at that
 * moment, so the order of notifyScene and command matters.
 */
#include "scene/Cursor3D.h"

#include "core/GlobalParam.h"
#include "frame/Animators.h"
#include "frame/Effect.h"
#include "frame/Scene.h"
#include "frame/SceneState.h"
#include "frame/SparkleEffect.h"
#include "media/GLDraw.h"
#include "media/GLSmartTexture.h"
#include "media/GlState.h"
#include "media/ImageDecoder.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/InputState.h"
#include "scene/CameraController.h"
#include "scene/RecordScene.h"
#include "widgets/Message.h"
#include "widgets/Window.h"
#include "widgets/WindowManager.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace kelvra {

namespace {

// Where the cursor rests: a small circle behind the table, to the right.
constexpr double kRestX = 1.8;
constexpr double kRestY = 1.5;
constexpr double kRestZ = 4.0;
constexpr double kCircle = 0.2;
// The wobble phase starts again from 0 past these (long sessions keep their precision).
constexpr double kRestPhaseLimit = 1e13;
constexpr double kHoverPhaseLimit = 1e17;
// A card's opacity fades by this much per second while the cursor rises from or sinks to it.
constexpr double kCardFadeRate = 0.5;

void addEffect(std::unique_ptr<Effect> effect)
{
    EffectRegistry::add(-1, -1, 0, effect);
}

} // namespace

Cursor3D::Cursor3D(RecordScene& scene, int32_t id) : m_scene(scene), m_id(id)
{
    reset();
}

Cursor3D::~Cursor3D() = default;

// m_trailFrom and the texture are left as they are, so a reset needs no GL context.
void Cursor3D::reset()
{
    std::fill(std::begin(m_position), std::end(m_position), 0.0);
    std::fill(std::begin(m_further), std::end(m_further), 0.0);
    m_phase = 0.0;
    // The rest pose is the origin until the first frame at rest records a real one; a kCmdBack
    // before that would fly to the origin.
    for (int i = 0; i < 3; ++i) {
        m_restPose[i] = m_position[i];
        m_restPose[3 + i] = m_further[i];
    }
    m_restPhase = 0.0;
    m_unit = 1.0;
    m_trailOn = 1;
    m_visible = 1;
    m_state = kRest;
    m_targetSlot = -1;
    m_trailCounter = 0;
    m_leaveCount = 0;
    m_restCount = 0;
    m_trailInterval = globalParam.cursor_lenght_step;
    m_axisOn[0] = m_axisOn[1] = m_axisOn[2] = 1;
    m_flyVariant = 0;
    // No point inside the window is at -1, so the first tick over the scene counts as a mouse move
    // and does not add to the rest count.
    m_mousePoint[0] = m_mousePoint[1] = -1.0;
    m_lastMousePoint[0] = m_lastMousePoint[1] = -1.0;
    m_tween.reset();
}

void Cursor3D::setAxes(int x, int y, int z)
{
    m_axisOn[0] = x;
    m_axisOn[1] = y;
    m_axisOn[2] = z;
}

bool Cursor3D::carriesLight() const
{
    // draw returns early for an invisible cursor and then places no light, so visibility has to
    // count here too; otherwise the scene would leave the light to a cursor that never sets it.
    return m_visible && globalParam.cursor_as_light == 1;
}

void Cursor3D::loadTexture()
{
    if (!platform::gui::hasCurrentContext())
        return;
    std::string name = "cursorflash.bmp";
    // Rewrites name in place; the result serves both as the texture's lookup name and as the file
    // to decode.
    GlobalParam::uiSharePath(name);
    m_texture = GLSmartTexture::get(name);
    if (!m_texture || m_texture->loaded())
        return;
    int width = 0, height = 0;
    PixelBuffer pixels = decodeImageRGB(name, width, height);
    // The texture is not marked loaded yet, so a later call tries a failed picture again.
    if (!pixels)
        return;
    // The upload leaves the binding as the frame had it: whatever is drawn next binds its own
    // picture or none.
    glstate::Texture2D keepBinding;
    m_texture->bind();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // This filter needs a complete set of mipmap levels, which buildMipmaps below supplies;
    // without them the texture would not be usable.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    m_texture->setLoaded();
    m_texture->setSize(width, height);
    buildMipmaps(pixels.get(), width, height, false);
}

void Cursor3D::place(double x, double y, double z)
{
    // An axis that is switched off is pinned to 0. Only the circling, rising and sinking go
    // through here; the two flights write m_position straight from the tween.
    m_position[0] = m_axisOn[0] ? x : 0.0;
    m_position[1] = m_axisOn[1] ? y : 0.0;
    m_position[2] = m_axisOn[2] ? z : 0.0;
}

// Answers false and leaves the three outputs untouched when the scene has no pose for the slot.
bool Cursor3D::cardPose(int slot, double& sx, double& sy, double& sz) const
{
    double pose[6] {};
    if (!m_scene.slotPose(slot, pose))
        return false;
    sx = pose[0];
    sy = pose[1];
    sz = pose[2];
    return true;
}

void Cursor3D::command(int kind, int slot, int variant)
{
    // m_restCount is not cleared here, so callers that need both counters at zero call
    // resetCounters as well.
    m_leaveCount = 0;
    switch (kind) {
    case kCmdHover:
        // A slot of -1 keeps the present target, which is how a finished flight starts hovering
        // over the card it flew to.
        if (slot != -1)
            m_targetSlot = slot;
        m_state = kHover;
        m_phase = 0.0;
        m_trailInterval = globalParam.cursor_lenght_step;
        m_tween.reset();
        return;
    case kCmdFlyTo: {
        double sx = 0.0, sy = 0.0, sz = 0.0;
        if (slot < 0 || slot >= m_scene.perPage() || !cardPose(slot, sx, sy, sz))
            break;   // as the default kind
        m_flyVariant = variant;
        m_targetSlot = slot;
        // This is where the hover circle starts: at phase 0 it lies at sx + 0.2 + 0.7 = sx + 0.9,
        // sy + 1.1, sz, so the change from flight to hover shows no jump.
        double tx = sx + 0.9, ty = sy + 1.1, tz = sz;
        if (variant == 1) {
            // Likewise the start of the sinking spiral, which at phase 0 lies at sx + 1.0 and sz -
            // 0.5.
            tx = sx + 1.0;
            tz = sz - 0.5;
        } else if (variant == 2) {
            tx = sx + 1.0;
            ty = sy - 1.0;
        }
        m_tween.setAxes(m_position[0], m_position[1], m_position[2], tx, ty, tz, 1, 1, 1);
        m_tween.setSpeed(globalParam.cursor_speed);
        m_state = kFlyToCard;
        // With interval 0, each frame that moves the cursor leaves a spark, which gives flights a
        // dense trail.
        m_trailInterval = 0;
        return;
    }
    case kCmdRise:
    case kCmdSink: {
        m_trailInterval = 0;
        m_phase = 0.0;
        m_state = kind == kCmdRise ? kRise : kSink;
        m_targetSlot = slot;
        m_tween.reset();
        if (double* alpha = m_scene.slotAlpha(slot)) {
            if (kind == kCmdRise)
                addEffect(std::make_unique<FadeOutAnimator>(alpha, kCardFadeRate));
            else
                addEffect(std::make_unique<FadeInAnimator>(alpha, kCardFadeRate));
        }
        return;
    }
    case kCmdBack:
        m_state = kFlyBack;
        // The flight ends at the last rest position, so the circle must resume at the phase that
        // belongs to it. m_targetSlot is kept, so a notifyScene after this command still names the
        // card that was left.
        m_phase = m_restPhase;
        m_tween.setAxes(m_position[0], m_position[1], m_position[2], m_restPose[0], m_restPose[1], m_restPose[2], 1, 1,
                        1);
        m_tween.setSpeed(globalParam.cursor_speed);
        m_trailInterval = 0;
        return;
    case kCmdStopFlight:
        m_tween.reset();
        return;
    default:
        break;
    }
    // Reached by kCmdRest, unknown kinds and a flight to a slot that is off the page or has no
    // pose. The cursor is not flown back: the next animate puts it on the rest circle.
    m_targetSlot = -1;
    m_state = kRest;
    m_trailInterval = globalParam.cursor_lenght_step;
    m_tween.reset();
}

void Cursor3D::notifyScene(int32_t code)
{
    Message m;
    m.setAll(msg::Notify, m_id, code, m_targetSlot, nullptr);
    m_scene.onEvent(m);
}

int32_t Cursor3D::visibleCard(int32_t cameraCard) const
{
    // For example, camera card 7 with 5 visible cards gives slot 4. With no visible cards the
    // result is -1, and animate then leaves the cursor where it is.
    return std::min(cameraCard, m_scene.visibleCount() - 1);
}

void Cursor3D::timerStep()
{
    if (SceneManager::state().mouseLook)
        return;
    if (platform::gui::pointerInside()) {
        CameraController& camera = CameraController::instance();
        if (camera.isAtCard()) {
            // The camera shows a card: the cursor hovers over it whatever the mouse does, and
            // no detail panel covers the card.
            m_targetSlot = visibleCard(camera.currentCard());
            if (m_state != kHover) {
                resetCounters();
                command(kCmdHover, m_targetSlot);
            }
            // Sent on every tick while the camera is at a card, not only on the change, so the
            // scene receives it repeatedly.
            notifyScene(kLeft);
            return;
        }
        int mx = 0, my = 0;
        platform::gui::mousePosition(mx, my);
        m_mousePoint[0] = mx;
        m_mousePoint[1] = my;
        if (!WindowManager::modalFormAbove(nullptr)) {
            Window* over = WindowManager::windowAt(mx, my);
            if (!over) {
                const bool moved = m_mousePoint[0] != m_lastMousePoint[0] || m_mousePoint[1] != m_lastMousePoint[1];
                stepRestOrHover(mx, my, moved);
                m_lastMousePoint[0] = m_mousePoint[0];
                m_lastMousePoint[1] = m_mousePoint[1];
                return;
            }
            // A window that lets the cursor stay (a detail panel over the card) keeps it as it is.
            if (over->keepsSceneHover() == 1)
                return;
        }
    }
    // Outside the window, under a dialog or over another window: back to rest.
    if (m_state != kRest && m_state != kFlyBack) {
        // A cursor already flying back is excluded above because each new kCmdBack would start the
        // tween afresh from the current position.
        resetCounters();
        command(kCmdBack);
        notifyScene(kLeft);
    }
}

void Cursor3D::stepRestOrHover(int mouseX, int mouseY, bool moved)
{
    if (m_state == kRest) {
        if (!moved) {
            // The pick runs only on every tenth still tick, about once a second. The count then
            // starts over, so a card that scrolls under a resting mouse is still found.
            if (++m_restCount >= kRestTicks) {
                const int card = m_scene.pick(mouseX, mouseY);
                if (card != -1 && card != m_targetSlot)
                    command(kCmdFlyTo, card, 0);
                m_restCount = 0;
            }
        } else {
            m_restCount = 0;
        }
        m_leaveCount = 0;
        return;
    }
    // Flights, rises and sinks ignore the mouse until they end.
    if (m_state != kHover)
        return;
    const int card = m_scene.pick(mouseX, mouseY);
    if (card == -1) {
        // Two ticks off the card are needed, so one missed pick at a card's edge does not send the
        // cursor away.
        if (++m_leaveCount >= kLeaveTicks) {
            command(kCmdBack);
            notifyScene(kLeft);
            m_leaveCount = 0;
        }
    } else if (card == m_targetSlot) {
        m_leaveCount = 0;
    } else if (!moved) {
        // The mouse rests on another card: leave this one for it.
        if (++m_restCount >= 1) {
            // Must come before the command, which overwrites m_targetSlot; the scene has to be
            // told about the old card.
            notifyScene(kLeft);
            command(kCmdFlyTo, card, 0);
            m_restCount = 0;
        }
    } else {
        m_restCount = 0;
    }
}

void Cursor3D::followCamera()
{
    CameraController& camera = CameraController::instance();
    if (!camera.isAtCard()) {
        if (m_state != kRest && m_state != kFlyBack) {
            notifyScene(kLeft);
            command(kCmdBack);
            resetCounters();
            m_state = kFlyBack;
        }
        return;
    }
    m_targetSlot = visibleCard(camera.currentCard());
    if (m_state != kHover) {
        resetCounters();
        command(kCmdHover, m_targetSlot);
    }
    notifyScene(kLeft);
}

void Cursor3D::animate()
{
    const double f = GlobalParam::frameFactor();
    const double c = globalParam.cursor_speed;
    const int32_t perPage = m_scene.perPage();
    double sx = 0.0, sy = 0.0, sz = 0.0;
    switch (m_state) {
    case kFlyToCard:
        m_tween.step();
        m_tween.current(m_position[0], m_position[1], m_position[2]);
        if (m_tween.isDone()) {
            // The page may have changed during the flight, so the slot is checked again before a
            // sink or rise.
            const bool onPage = m_targetSlot >= 0 && m_targetSlot < perPage;
            if (m_flyVariant == 1 && onPage) {
                command(kCmdSink, m_targetSlot);
                m_flyVariant = 0;
            } else if (m_flyVariant == 2 && onPage) {
                command(kCmdRise, m_targetSlot);
                m_flyVariant = 0;
            } else {
                command(kCmdHover, -1);
                notifyScene(kSettled);
            }
        }
        return;
    case kHover:
        if (m_targetSlot < 0 || m_targetSlot >= perPage || !cardPose(m_targetSlot, sx, sy, sz))
            return;
        // Dividing by the frame factor keeps the pace the same at any frame rate. With speed 1 and
        // factor 50 the phase grows by 0.1 a frame, a full circle in about 63 frames.
        m_phase += 5.0 * c / f;
        if (m_phase > kHoverPhaseLimit)
            m_phase = 0.0;
        place(std::cos(m_phase) * kCircle + sx + 0.7, sy + 1.1, std::sin(m_phase) * kCircle + sz);
        return;
    case kFlyBack:
        m_tween.step();
        m_tween.current(m_position[0], m_position[1], m_position[2]);
        if (m_tween.isDone())
            command(kCmdRest);
        return;
    case kSink:
    case kRise: {
        // A card that is gone leaves nothing to circle: back to rest.
        if (!cardPose(m_targetSlot, sx, sy, sz)) {
            command(kCmdBack);
            return;
        }
        const bool sink = m_state == kSink;
        m_phase += 20.0 * c / f;
        // The height changes by one unit a second whatever cursor_speed is; that speed only sets
        // how fast the cursor spirals.
        place(std::cos(m_phase) + sx, m_position[1] + (sink ? -1.0 : 1.0) / f,
              std::sin(m_phase) * 0.8 + sz + (sink ? -0.5 : 0.5));
        // A sink entered from a flight falls from sy + 1.1 to sy - 0.9, about two seconds, which
        // matches a full card fade at 0.5 a second.
        if (sink ? m_position[1] < sy - 0.9 : m_position[1] > sy + 0.9)
            command(kCmdBack);
        return;
    }
    default:
        m_state = kRest;
        m_phase += 5.0 * c / f;
        if (m_phase > kRestPhaseLimit)
            m_phase = 0.0;
        place(std::cos(m_phase) * kCircle + kRestX, kRestY, std::sin(m_phase) * kCircle + kRestZ);
        // Recorded on every resting frame, so a later flight back returns to the exact point the
        // cursor left.
        for (int i = 0; i < 3; ++i) {
            m_restPose[i] = m_position[i];
            m_restPose[3 + i] = m_further[i];
        }
        m_restPhase = m_phase;
        return;
    }
}

void Cursor3D::draw()
{
    if (!m_visible)
        return;
    const bool trace = globalParam.graphicOptions.cursor_trace != 0;
    glPushMatrix();
    glTranslated(m_position[0], m_position[1], m_position[2]);
    if (!trace) {
        // Without the trail the cursor shows as a small bright sphere.
        glDisable(GL_LIGHTING);
        // Without the depth test the sphere shows even when a card stands in front of it. All
        // three switches are turned on afterwards whatever they were before, so the code that
        // follows must expect them on.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
        glColor3ub(230, 230, 230);
        GLDraw::sphere(0.05, 10, 10);
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
    }
    if (carriesLight()) {
        // The scene's light moves with the cursor, a little in front of it.
        glTranslated(0.0, 0.0, 0.5);
        // The 1 in the last place makes this a positional light. GL transforms it by the current
        // matrix, so it must be set after the translations and before the pop.
        const GLfloat position[4] { 0.0f, 0.0f, 0.0f, 1.0f };
        glLightfv(GL_LIGHT0, GL_POSITION, position);
        glLightfv(GL_LIGHT0, GL_AMBIENT, globalParam.ambientColor);
    }
    glPopMatrix();
    if (!m_trailOn || !trace)
        return;
    // The trail is left by motion: a cursor standing still leaves none, so it fades out.
    const bool moved = m_position[0] != m_trailFrom[0] || m_position[1] != m_trailFrom[1] || m_position[2] != m_trailFrom[2];
    if (m_trailCounter >= m_trailInterval && moved) {
        for (int i = 0; i < 3; ++i)
            m_trailFrom[i] = m_position[i];
        const CameraTransform& camera = cameraTransform();
        addEffect(std::make_unique<SparkleEffect>(camera.x, camera.y, camera.z, camera.yaw, camera.pitch, camera.roll,
                                                  m_position[0], m_position[1], m_position[2], 0.0, 0.0, 0.0, 0.05));
        m_trailCounter = 0;
    }
    // Counts on while the cursor stands still, so the first movement after a pause leaves a spark
    // at once. With interval 3, steady motion leaves one every third frame; 0 and 1 both give one
    // a frame.
    ++m_trailCounter;
}

} // namespace kelvra
