#pragma once
// Effects that drive one double (a card's opacity) from 1 to 0 or from 0 to 1 at a rate per
// second, then finish. They draw nothing.

#include "frame/Effect.h"

namespace kelvra {

class FadeOutAnimator : public Effect {
public:
    FadeOutAnimator(double* target, double rate);
    void update() override;

private:
    double* m_target;
    double m_rate;
    double m_current { 1.0 };
    double m_original;
};

class FadeInAnimator : public Effect {
public:
    FadeInAnimator(double* target, double rate);
    void update() override;

private:
    double* m_target;
    double m_rate;
    double m_current { 0.0 };
    double m_original;
};

} // namespace kelvra
