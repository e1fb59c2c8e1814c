/*
 * Each update moves one opacity value by the per-second rate divided by the frame factor and
 * writes it to the whole run of slots, which must outlive the effect because only a pointer is
 * kept.
 */
#include "scene/SlotFaders.h"

#include "core/GlobalParam.h"

namespace kelvra {

namespace {

void writeAlpha(ObjectSlot* slots, int count, double value)
{
    for (int i = 0; i < count; ++i)
        slots[i].alpha = value;
}

} // namespace

SlotFadeOut::SlotFadeOut(ObjectSlot* slots, int count, double rate) : m_slots(slots), m_count(count), m_rate(rate) { }

void SlotFadeOut::update()
{
    if (isFinished())
        return;
    m_value -= m_rate / GlobalParam::frameFactor();
    if (m_value < 0.0) {
        // The clamped value is still written below in the finishing frame; later updates return at
        // the top.
        m_value = 0.001;
        finish();
    }
    writeAlpha(m_slots, m_count, m_value);
}

SlotFadeIn::SlotFadeIn(ObjectSlot* slots, int count, double rate) : m_slots(slots), m_count(count), m_rate(rate)
{
    writeAlpha(m_slots, m_count, m_value);
}

void SlotFadeIn::update()
{
    if (isFinished())
        return;
    m_value += m_rate / GlobalParam::frameFactor();
    if (m_value > 1.0) {
        m_value = 1.0;
        finish();
    }
    writeAlpha(m_slots, m_count, m_value);
}

} // namespace kelvra
