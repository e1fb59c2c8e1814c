/*
 * Finds the box models for a card and draws them with OpenGL. The choice is split from the drawing
 * and makes no GL calls, and drawCard asks for it afresh on each call.
 */
#include "scene/BoxModelCardPainter.h"

#include "frame/Scene.h"
#include "scene/BoxSceneModel.h"
#include "scene/RecordScene.h"

#include <GL/gl.h>

namespace kelvra {

namespace {

ObjectN* boxModel(SceneModel* model)
{
    auto* box = dynamic_cast<BoxSceneModel*>(model);
    return box ? &box->model() : nullptr;
}

} // namespace

BoxModelCardPainter::BoxModelCardPainter(std::function<const RecordScene*()> scene) : m_scene(std::move(scene)) { }

BoxModelCardPainter::Choice BoxModelCardPainter::choose(const RecordScene* scene, int record, int model)
{
    Choice c;
    // The range check comes before both table lookups, so neither is asked for an index outside
    // the table.
    if (!scene || model < 0 || model >= RecordScene::kModelTable)
        return c;
    c.card = boxModel(scene->recordModel(model));
    if (!c.card)
        return c;
    // The selection frame belongs to the picture, not to the picking pass.
    if (record == scene->selected() && SceneManager::state().renderMode != GL_SELECT)
        c.frame = boxModel(scene->frameModel(model));
    return c;
}

void BoxModelCardPainter::drawCard(int record, int model, double alpha)
{
    const Choice c = choose(m_scene ? m_scene() : nullptr, record, model);
    if (!c.card)
        return;
    // Zero stands for "not fading" rather than invisible: such a card is drawn with the caller's
    // lighting and blending.
    const bool fading = alpha != 0.0;
    if (fading) {
        glDisable(GL_LIGHTING);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4d(1.0, 1.0, 1.0, alpha);
    }
    c.card->draw(-1, 1, 1);
    if (c.frame)
        c.frame->draw(-1, 1, 1);
    // Lighting is switched on, not restored, and the colour and blend function stay as set above.
    if (fading) {
        glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
    }
}

} // namespace kelvra
