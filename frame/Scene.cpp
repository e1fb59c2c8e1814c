/*
 * Keeps the registered scenes as plain pointers in one shared list, together with the active and
 * the previous scene. A scene enters the list through create, which also makes it active, and
 * leaves it in its destructor, so the list never owns a scene. Switching scenes records the one
 * left behind, and removal falls back to that record.
 */
#include "frame/Scene.h"

#include <algorithm>

namespace kelvra {

namespace {

struct SceneList {
    std::vector<Scene*> scenes;
    Scene* active { nullptr };
    Scene* previous { nullptr };
};

SceneList& list()
{
    static SceneList l;
    return l;
}

} // namespace

Scene::~Scene()
{
    if (m_registered)
        SceneManager::remove(this);
}

int Scene::create(int32_t id, intptr_t)
{
    if (m_registered || SceneManager::exists(id))
        return 0;
    m_id = id;
    // Once 200 scenes are listed, add answers false; create then fails with m_registered still
    // unset, so the destructor leaves the list alone.
    if (!SceneManager::add(this))
        return 0;
    m_registered = true;
    m_registration = SceneManager::count();
    // The scene can already be found by its id here, but the former scene is still the active one;
    // the result is ignored.
    onCreate();
    SceneManager::activate(id, 0);
    return 1;
}

namespace SceneManager {

Scene* find(int32_t id)
{
    for (Scene* s : list().scenes)
        if (s->id() == id)
            return s;
    return nullptr;
}

int exists(int32_t id)
{
    return find(id) ? 1 : 0;
}

Scene* activeScene()
{
    return list().active;
}

SceneInputState& state()
{
    static SceneInputState input;
    return input;
}

int32_t activeSceneId()
{
    return list().active ? list().active->id() : -1;
}

int activate(int32_t id, int notify)
{
    SceneList& l = list();
    if (l.active && l.active->id() == id)
        return 1;
    Scene* found = find(id);
    if (!found)
        return 0;
    Scene* before = l.active;
    // With nothing active before, the new scene is recorded as its own previous one.
    l.previous = before ? before : found;
    l.active = found;
    if (notify) {
        if (!before) {
            found->onActivate(-1);
        } else {
            found->onActivate(before->id());
            before->onDeactivate(found->id());
        }
    }
    return 1;
}

int count()
{
    return static_cast<int>(list().scenes.size());
}

bool add(Scene* scene)
{
    SceneList& l = list();
    if (static_cast<int>(l.scenes.size()) >= kCapacity)
        return false;
    l.scenes.push_back(scene);
    return true;
}

void remove(Scene* scene)
{
    SceneList& l = list();
    auto it = std::find(l.scenes.begin(), l.scenes.end(), scene);
    if (it == l.scenes.end())
        return;
    l.scenes.erase(it);
    if (l.scenes.empty()) {
        l.active = l.previous = nullptr;
        return;
    }
    // The scene active before becomes active again, without notification; when that one is the
    // scene going away, the active scene stays (or none is active when it is the one going).
    if (l.previous == scene)
        l.previous = nullptr;
    if (l.previous)
        l.active = l.previous;
    else if (l.active == scene)
        l.active = nullptr;
}

} // namespace SceneManager

} // namespace kelvra
