#pragma once
// Effects that own no slots but write the opacity of a run of the record scene's slots each
// frame: one fades the cards out (1 down to 0.001), the other in (0.001 up to 1), at a rate per
// second. They draw nothing and finish at their end.
#include "frame/Effect.h"
#include "scene/ObjectSlot.h"

namespace kelvra {

class SlotFadeOut : public Effect {
public:
    SlotFadeOut(ObjectSlot* slots, int count, double rate);
    void update() override;

private:
    ObjectSlot* m_slots;
    int m_count;
    double m_rate;
    double m_value { 1.0 };
};

class SlotFadeIn : public Effect {
public:
    // Writes 0.001 into the slots at once.
    SlotFadeIn(ObjectSlot* slots, int count, double rate);
    void update() override;

private:
    ObjectSlot* m_slots;
    int m_count;
    double m_rate;
    double m_value { 0.001 };
};

} // namespace kelvra
