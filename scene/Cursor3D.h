#pragma once
// The selection cursor: a small glowing sphere that floats over the record scene. It circles at a
// resting place behind the table; when the mouse rests over a card for about a second it flies
// there and hovers above it (the scene then opens the card's detail panel), and when the mouse
// leaves the card it flies back. It leaves a trail of sparkles, may carry the scene's light, and
// is the light the card shadows are cast from.
//
// The record scene owns one and drives it: timerStep from its 100 ms timer, followCamera before
// each scroll step and scroll-bar event, animate every frame, draw in the render pass. It tells
// the scene what it does through the scene's onEvent: {5000, 101, 100 settled on a card /
// 101 left it, slot}.
#include "frame/MotionTween.h"

#include <cstdint>
#include <memory>

namespace kelvra {

class GLSmartTexture;
class RecordScene;

class Cursor3D {
public:
    enum State : int32_t { kRest = 0, kHover = 1, kFlyToCard = 2, kRise = 3, kSink = 4, kFlyBack = 5 };
    enum Command : int32_t {
        kCmdRest = 0,
        kCmdHover = 1,
        kCmdFlyTo = 2,
        kCmdRise = 3,
        kCmdSink = 4,
        kCmdBack = 5,
        kCmdStopFlight = 6,
    };
    // Codes of the messages to the scene.
    static constexpr int32_t kSettled = 100;
    static constexpr int32_t kLeft = 101;
    // Timer ticks the mouse must rest over a card before the cursor flies there, and lie off
    // the card it hovers over before it flies back.
    static constexpr int32_t kRestTicks = 10;
    static constexpr int32_t kLeaveTicks = 2;

    Cursor3D(RecordScene& scene, int32_t id);
    ~Cursor3D();
    Cursor3D(const Cursor3D&) = delete;
    Cursor3D& operator=(const Cursor3D&) = delete;

    // Back to the start: at the origin, at rest, trail and visibility on, every axis on.
    void reset();
    // The glow picture "cursorflash.bmp" of the shared picture folder (needs the GL context).
    void loadTexture();
    // The state changes; variant 1 and 2 of a flight end in a sink or a rise at the card.
    void command(int kind, int slot = -1, int variant = 0);
    // Tells the scene {5000, id, code, target slot} at once.
    void notifyScene(int32_t code);

    // Every 100 ms: follows the mouse over the cards (nothing while mouse-look runs).
    void timerStep();
    // While the camera shows a card the cursor hovers over it; else it leaves any card.
    void followCamera();
    // Every frame: the flight, the hover circle, the rest circle.
    void animate();
    // The render pass (normal mode only): the sphere while the trail is off, the light it
    // carries, and the trail's sparkles.
    void draw();

    double x() const { return m_position[0]; }
    double y() const { return m_position[1]; }
    double z() const { return m_position[2]; }
    int32_t id() const { return m_id; }
    int32_t state() const { return m_state; }
    int32_t targetSlot() const { return m_targetSlot; }
    int32_t flyVariant() const { return m_flyVariant; }
    int32_t leaveCount() const { return m_leaveCount; }
    int32_t restCount() const { return m_restCount; }
    int32_t trailInterval() const { return m_trailInterval; }
    double phase() const { return m_phase; }
    const MotionTween& tween() const { return m_tween; }
    // The rest pose: the last rest position, and the wobble phase then.
    double restX() const { return m_restPose[0]; }
    double restY() const { return m_restPose[1]; }
    double restZ() const { return m_restPose[2]; }
    double restPhase() const { return m_restPhase; }
    const std::shared_ptr<GLSmartTexture>& texture() const { return m_texture; }

    int isVisible() const { return m_visible; }
    // A flight, a sink or a rise must finish (true); resting and hovering only circle.
    bool isTravelling() const { return m_state == kFlyToCard || m_state == kFlyBack || m_state == kSink || m_state == kRise; }
    void setVisible(int visible) { m_visible = visible; }
    void setTrail(int on) { m_trailOn = on; }
    void setAxes(int x, int y, int z);
    void setTrailInterval(int32_t frames) { m_trailInterval = frames; }
    // Whether the scene's light moves with the cursor (the scene then places no light itself).
    bool carriesLight() const;

private:
    void place(double x, double y, double z);
    bool cardPose(int slot, double& sx, double& sy, double& sz) const;
    void resetCounters() { m_leaveCount = m_restCount = 0; }
    int32_t visibleCard(int32_t cameraCard) const;
    void stepRestOrHover(int mouseX, int mouseY, bool moved);

    RecordScene& m_scene;
    int32_t m_trailOn { 1 };
    int32_t m_visible { 1 };
    // Where the last spark of the trail was left.
    double m_trailFrom[3] { 0.0, 0.0, 0.0 };
    int32_t m_trailCounter { 0 };
    double m_position[3] {};
    double m_further[3] {};
    double m_phase { 0.0 };
    double m_unit { 1.0 };
    MotionTween m_tween;
    int32_t m_state { kRest };
    int32_t m_targetSlot { -1 };
    int32_t m_leaveCount { 0 };
    int32_t m_restCount { 0 };
    int32_t m_trailInterval { 1 };
    double m_restPose[6] {};
    double m_restPhase { 0.0 };
    int32_t m_axisOn[3] { 1, 1, 1 };
    int32_t m_flyVariant { 0 };
    int32_t m_id;
    double m_mousePoint[2] { -1.0, -1.0 };
    double m_lastMousePoint[2] { -1.0, -1.0 };
    std::shared_ptr<GLSmartTexture> m_texture;
};

} // namespace kelvra
