#pragma once
// Draws a record's card with the scene pack's box models: the card model the application's
// model index chose and, for the selected record, the selection frame model of the same index
// around it. A fading card (alpha not 0) is drawn unlit and blended at its opacity; each model
// adds its own cubes' transparency and sphere mapping. The scene calls it for every drawn card
// of every pass (the mirrored pass too), so it keeps no state between cards.
//
// The models are the ones the record scene loaded (scene/BoxSceneModel.h); the painter asks the
// scene it is handed for them at each card, so a reload takes effect at once. A model index the
// tables do not hold, a model that failed to load, or a model of another kind draws nothing.
#include "scene/CardPainter.h"

#include <functional>

namespace kelvra {

class ObjectN;
class RecordScene;

class BoxModelCardPainter : public CardPainter {
public:
    // scene: answers the record scene whose models to draw (null: nothing is drawn). A function,
    // because the painter is made before the scene it is handed to.
    explicit BoxModelCardPainter(std::function<const RecordScene*()> scene);

    void drawCard(int record, int model, double alpha) override;

    // What a card is drawn with: the card model, and the frame model when the record is the
    // selected one and the scene is not picking. Either may be null.
    struct Choice {
        ObjectN* card { nullptr };
        ObjectN* frame { nullptr };
    };
    static Choice choose(const RecordScene* scene, int record, int model);

private:
    std::function<const RecordScene*()> m_scene;
};

} // namespace kelvra
