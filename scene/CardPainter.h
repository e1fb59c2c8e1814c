#pragma once
// Draws one card of the record scene in the card's own coordinate frame (already moved to the
// slot's place and turned by its rotations). The scene hands it the record, the model index the
// application's callback chose and the card's opacity (0 opaque, else 0.001..1 while it fades).
// The painter owns the fading card's GL state (unlit, blended at that opacity, then lighting back
// on) and draws the same way in every pass it is called for (the mirrored one too). The scene
// pack's box models draw through scene/BoxModelCardPainter.h.
namespace kelvra {

class CardPainter {
public:
    virtual ~CardPainter() = default;
    virtual void drawCard(int record, int model, double alpha) = 0;
};

} // namespace kelvra
