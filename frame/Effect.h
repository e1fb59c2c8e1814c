#pragma once
// Short-lived visual effects and value animations: objects of one base class kept in one global
// table. The frame step updates every registered effect once per frame and deletes the finished
// ones; the render pass draws them after the scene and before the widgets.

#include <cstdint>
#include <memory>

namespace kelvra {

class Effect {
public:
    // A snapshot of the camera transform; no camera following, no life.
    Effect();
    // With camera following, an own position and rotation (degrees) and a life (the update
    // count an effect that counts may reach).
    Effect(int translateWithCamera, int rotateWithCamera, double x, double y, double z, double yaw, double pitch,
           double roll, double life);
    virtual ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    virtual void update() { }
    virtual void draw() { }

    // Multiplies the current GL matrix by: the camera translation (when following it), the
    // camera rotation (when following it), the own translation, the own rotation.
    void applyTransform() const;
    // Asks the registry to delete the effect at its next update pass.
    void finish() { m_finished = 1; }
    bool isFinished() const { return m_finished != 0; }
    void clearFinished() { m_finished = 0; }

    // Effects alive in the process (constructed and not yet destroyed).
    static int liveCount();

protected:
    double m_camera[6] {};          // yaw, pitch, roll, x, y, z of the camera when made
    double m_rotation[3] {};        // own yaw (about Y), pitch (about X), roll (about Z)
    double m_position[3] {};
    double m_life { 0.0 };
    double m_counter { 0.0 };
    int32_t m_rotateWithCamera { 0 };
    int32_t m_translateWithCamera { 0 };

private:
    int32_t m_finished { 0 };
};

// The global table of 5000 entries {key, group, effect}. Key -1 is anonymous; other keys are
// unique among the entries in use.
namespace EffectRegistry {

constexpr int kCapacity = 5000;

void init();
void clear();
// Registers the effect. Refused (0) for key 0 or below -1, a key already in use (other than -1)
// or a full table; the effect then stays with the caller. Placement 1 takes the last free entry
// (drawn last, on top); anything else the first. On success the registry owns the effect.
int add(int32_t key, int32_t group, int placement, std::unique_ptr<Effect>& effect);
int remove(int32_t key);
int removeGroup(int32_t group);
Effect* find(int32_t key);
// Deletes the finished effects and updates the others, in table order.
void updateAll();
void drawAll();
// The update pass over the entries with key 3, 4 or 5 only.
void updateKeys345();
int count();

} // namespace EffectRegistry

} // namespace kelvra
