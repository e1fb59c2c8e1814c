/*
 * Finds the card under a point with OpenGL selection: pick prepares the name stack and a narrow
 * projection, runs the caller's render pass and hands the hit buffer to result, which walks its
 * records. The mode kept in the shared SceneInputState changes together with GL's own.
 */
#include "scene/ScenePicking.h"

#include "frame/Scene.h"
#include "frame/SceneState.h"
#include "platform/gui/GlWindow.h"
#include "scene/render/SceneProjection.h"

#include <GL/gl.h>

namespace kelvra {

namespace ScenePicking {

int result(const uint32_t* buffer, int size, int hits, int perPage)
{
    if (!buffer || hits <= 0 || hits >= perPage)
        return -1;
    int64_t last = -1;
    int64_t at = 0;
    for (int i = 0; i < hits; ++i) {
        if (at + 3 > size)
            return -1;
        const int64_t names = buffer[at];
        if (at + 3 + names > size)
            return -1;
        // The innermost name is the card's slot; a record without one is outside every card.
        last = names > 0 ? int64_t(buffer[at + 2 + names]) : -1;
        // A record with one name takes four words: starting at 0, its name is word 3 and the next
        // record starts at 4.
        at += 3 + names;
    }
    if (last < 0 || last > INT32_MAX)
        return -1;
    return int(last);
}

int pick(int x, int y, int perPage, const std::function<void()>& renderPass)
{
    if (!platform::gui::hasCurrentContext())
        return -1;
    int w = 0, h = 0;
    sceneViewportSize(w, h);
    if (h <= 0)
        h = 1;
    GLuint buffer[kBufferSize] {};
    SceneInputState& state = SceneManager::state();
    glSelectBuffer(kBufferSize, buffer);
    glRenderMode(GL_SELECT);
    state.renderMode = GL_SELECT;
    glInitNames();
    // glLoadName needs a name on the stack to replace. This one exceeds INT32_MAX, so result turns
    // it into -1.
    glPushName(~GLuint(0));
    // GL counts y from the bottom: with h = 600, y = 100 becomes 500.
    const ScenePickWindow window { double(x), double(h - y), double(kWindowPixels), double(kWindowPixels) };
    applySceneProjection(w, h, cameraTransform().z, &window);
    if (renderPass)
        renderPass();
    const GLint hits = glRenderMode(GL_RENDER);
    state.renderMode = GL_RENDER;
    return result(buffer, kBufferSize, hits, perPage);
}

} // namespace ScenePicking

} // namespace kelvra
