#include "frame/Animators.h"

#include "core/GlobalParam.h"

namespace kelvra {

FadeOutAnimator::FadeOutAnimator(double* target, double rate)
    : m_target(target)
    , m_rate(rate)
    , m_original(target ? *target : 0.0)
{
}

void FadeOutAnimator::update()
{
    m_current -= m_rate / GlobalParam::frameFactor();
    if (!m_target) {
        finish();
        return;
    }
    *m_target = m_current;
    if (m_current < 0.0) {
        *m_target = 0.0;
        finish();
    }
}

FadeInAnimator::FadeInAnimator(double* target, double rate)
    : m_target(target)
    , m_rate(rate)
    , m_original(target ? *target : 0.0)
{
}

void FadeInAnimator::update()
{
    m_current += m_rate / GlobalParam::frameFactor();
    if (!m_target) {
        finish();
        return;
    }
    *m_target = m_current;
    // Past full strength the value goes back to what it was when the fade began (a card that was
    // only partly opaque stays so).
    if (*m_target > 1.0) {
        *m_target = m_original;
        finish();
    }
}

} // namespace kelvra
