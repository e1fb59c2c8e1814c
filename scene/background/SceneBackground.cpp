/*
 * Holds the program's one current background and passes draw and update calls on to it. Choosing a
 * type replaces the object and loads it from the global table, so that table must be filled first.
 */
#include "scene/background/SceneBackground.h"

#include "core/GlobalParam.h"
#include "scene/background/BackgroundFrame.h"
#include "scene/background/LayeredBackground.h"
#include "scene/background/RingBackground.h"

#include <GL/gl.h>

namespace kelvra {

// Returns a reference to the shared pointer itself, so a caller can replace or release the
// background through it.
std::shared_ptr<SceneBackground>& currentSceneBackground()
{
    static std::shared_ptr<SceneBackground> current;
    return current;
}

void chooseSceneBackground(int32_t type)
{
    std::shared_ptr<SceneBackground> chosen;
    if (type == 1 || type == 2)
        chosen = std::make_shared<LayeredBackground>();
    else if (type == 4)
        chosen = std::make_shared<RingBackground>();
    currentSceneBackground() = chosen;
    if (chosen)
        chosen->load();
}

void drawWhiteFill()
{
    BackgroundFrame frame;
    const double w = frame.width(), h = frame.height();
    glColor3d(1.0, 1.0, 1.0);
    glBegin(GL_TRIANGLE_STRIP);
    // One pixel beyond each edge, so no border is left uncovered.
    glVertex2d(-1.0, -1.0);
    glVertex2d(w + 1.0, -1.0);
    glVertex2d(-1.0, h + 1.0);
    glVertex2d(w + 1.0, h + 1.0);
    glEnd();
}

void drawSceneBackground()
{
    if (!globalParam.graphicOptions.background_table) {
        drawWhiteFill();
        return;
    }
    // Held for the draw: nothing the draw does may drop the object it runs in.
    if (std::shared_ptr<SceneBackground> background = currentSceneBackground())
        background->draw();
}

bool sceneBackgroundMoves()
{
    return globalParam.graphicOptions.background_table && currentSceneBackground() != nullptr;
}

void updateSceneBackground(double frameFactor)
{
    // The Graphics option is not tested here, so the timeline keeps running behind the white fill.
    if (std::shared_ptr<SceneBackground> background = currentSceneBackground())
        background->update(frameFactor);
}

} // namespace kelvra
