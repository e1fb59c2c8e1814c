#pragma once
// Draws one card of the record scene in the card's own coordinate frame (already moved to the
// slot's place and turned by its rotations). The scene hands it the record, the model index the
// application's callback chose and the card's opacity (0 opaque, else 0.001..1 while it fades).
// The box models of the scene pack draw through this once they are wired in.
namespace kelvra {

class CardPainter {
public:
    virtual ~CardPainter() = default;
    virtual void drawCard(int record, int model, double alpha) = 0;
};

} // namespace kelvra
