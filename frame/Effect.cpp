/*
 * Holds the base of the effects and the fixed table that owns them. add() moves an effect into a
 * free entry, update passes step it and drawAll() draws it. An effect ends itself by setting its
 * finished flag, and the next pass that reaches it destroys it, so it is not deleted inside its
 * own update().
 */
#include "frame/Effect.h"

#include "frame/SceneState.h"

#include <GL/gl.h>

#include <vector>

namespace kelvra {

namespace {

int g_liveEffects = 0;

// An entry is free when its effect is null, whatever key and group still hold.
struct Entry {
    int32_t key { 0 };
    int32_t group { 0 };
    std::unique_ptr<Effect> effect;
};

std::vector<Entry>& table()
{
    // Built at full capacity on first use and not resized afterwards, so an effect that adds
    // another from its update() does not invalidate the loop in updateWhere().
    static std::vector<Entry> entries(EffectRegistry::kCapacity);
    return entries;
}

void snapshotCamera(double* out)
{
    const CameraTransform& c = cameraTransform();
    out[0] = c.yaw;
    out[1] = c.pitch;
    out[2] = c.roll;
    out[3] = c.x;
    out[4] = c.y;
    out[5] = c.z;
}

void updateWhere(bool (*wanted)(int32_t key))
{
    for (Entry& e : table()) {
        if (!e.effect || !wanted(e.key))
            continue;
        // Tested before update(): an effect that finishes in this pass keeps its entry and key,
        // and can be drawn once more, until the next pass.
        if (e.effect->isFinished()) {
            e.effect.reset();
            e.key = 0;
            continue;
        }
        e.effect->update();
    }
}

} // namespace

Effect::Effect()
{
    snapshotCamera(m_camera);
    ++g_liveEffects;
}

Effect::Effect(int translateWithCamera, int rotateWithCamera, double x, double y, double z, double yaw,
               double pitch, double roll, double life)
    : m_rotation { yaw, pitch, roll }
    , m_position { x, y, z }
    , m_life(life)
    , m_rotateWithCamera(rotateWithCamera)
    , m_translateWithCamera(translateWithCamera)
{
    snapshotCamera(m_camera);
    ++g_liveEffects;
}

Effect::~Effect()
{
    --g_liveEffects;
}

int Effect::liveCount()
{
    return g_liveEffects;
}

void Effect::applyTransform() const
{
    // GL applies the last multiplication to a vertex first: own roll, yaw, pitch and position,
    // then the camera's rotation and translation.
    if (m_translateWithCamera)
        glTranslated(m_camera[3], m_camera[4], m_camera[5]);
    if (m_rotateWithCamera) {
        glRotated(m_camera[1], 1.0, 0.0, 0.0);
        glRotated(m_camera[0], 0.0, 1.0, 0.0);
        glRotated(m_camera[2], 0.0, 0.0, 1.0);
    }
    glTranslated(m_position[0], m_position[1], m_position[2]);
    glRotated(m_rotation[1], 1.0, 0.0, 0.0);
    glRotated(m_rotation[0], 0.0, 1.0, 0.0);
    glRotated(m_rotation[2], 0.0, 0.0, 1.0);
}

namespace EffectRegistry {

void init()
{
    for (Entry& e : table()) {
        e.effect.reset();
        e.key = 0;
        e.group = 0;
    }
}

void clear()
{
    init();
}

int add(int32_t key, int32_t group, int placement, std::unique_ptr<Effect>& effect)
{
    if (!effect || key == 0 || key < -1)
        return 0;
    std::vector<Entry>& t = table();
    // Anonymous effects skip the duplicate test, so many can share key -1; find(-1) gives the
    // first of them in table order.
    if (key != -1 && find(key))
        return 0;
    Entry* slot = nullptr;
    if (placement == 1) {
        for (auto it = t.rbegin(); it != t.rend() && !slot; ++it)
            if (!it->effect)
                slot = &*it;
    } else {
        for (auto it = t.begin(); it != t.end() && !slot; ++it)
            if (!it->effect)
                slot = &*it;
    }
    if (!slot)
        return 0;
    // A leftover finished flag would have the next pass delete the effect without a single update.
    effect->clearFinished();
    slot->key = key;
    slot->group = group;
    slot->effect = std::move(effect);
    return 1;
}

int remove(int32_t key)
{
    for (Entry& e : table()) {
        if (e.effect && e.key == key) {
            e.effect.reset();
            e.key = 0;
            return 1;
        }
    }
    return 0;
}

int removeGroup(int32_t group)
{
    // A group may span several entries, so unlike remove() this goes on through the whole table;
    // the result is 0 however many went.
    for (Entry& e : table()) {
        if (e.effect && e.group == group) {
            e.effect.reset();
            e.key = 0;
            e.group = -1;
        }
    }
    return 0;
}

Effect* find(int32_t key)
{
    for (Entry& e : table())
        if (e.effect && e.key == key)
            return e.effect.get();
    return nullptr;
}

void updateAll()
{
    updateWhere([](int32_t) { return true; });
}

void drawAll()
{
    for (Entry& e : table())
        if (e.effect)
            e.effect->draw();
}

void updateKeys345()
{
    updateWhere([](int32_t key) { return key == 3 || key == 4 || key == 5; });
}

int count()
{
    int n = 0;
    for (const Entry& e : table())
        if (e.effect)
            ++n;
    return n;
}

} // namespace EffectRegistry

} // namespace kelvra
