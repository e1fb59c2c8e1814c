#include "frame/FadeRectEffect.h"

#include "frame/AppFrame.h"
#include "core/GlobalParam.h"

#include <GL/gl.h>

namespace kelvra {

FadeRectEffect::FadeRectEffect(int direction, double red, double green, double blue)
    : m_color { red, green, blue }
    , m_direction(direction)
    , m_alpha(direction == 1 ? 1.0 : 0.0)
{
    m_life = 100.0;
}

void FadeRectEffect::update()
{
    // A fade to the colour holds it while alpha climbs from 1.0 to 1.3, so the screen is fully
    // covered for a few frames before the fade reports its end.
    if (m_alpha > 1.3) {
        m_alpha = 1.0;
        m_done = 1;
    } else if (m_alpha < 0.0) {
        m_alpha = 0.0;
        m_done = 1;
    }
    double step = globalParam.fade_speed / GlobalParam::frameFactor();
    m_alpha += m_direction == 1 ? -step : step;
}

void FadeRectEffect::draw()
{
    AppFrame* app = AppFrame::instance();
    if (!app || !app->window())
        return;
    app->set2DMode(static_cast<float>(m_depth == -1.0 ? 0.0999 : m_depth));
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4d(m_color[0], m_color[1], m_color[2], m_alpha);
    Rect r = app->clientRect();
    glRecti(static_cast<int>(r.right) + 5, static_cast<int>(r.top) - 5, static_cast<int>(r.left) - 5,
            static_cast<int>(r.bottom) + 5);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    app->sceneProjection();
}

} // namespace kelvra
