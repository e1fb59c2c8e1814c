// The draw-all pass: every visible toolkit window over the scene, bottom to top, once a frame.
// Each window draws at a depth step of its own (its background one step behind its content and
// frame), so a window lies in front of every window drawn before it.

#include "widgets/GroupBox.h"
#include "widgets/Painter.h"
#include "widgets/Window.h"
#include "widgets/WindowManager.h"

#include <vector>

namespace kelvra {

namespace WindowManager {

namespace {
constexpr double DepthStart = 0.1;
constexpr double DepthStep = 0.0001;
} // namespace

void drawGroupBoxes(Window* window)
{
    for (GroupBox* box : window->groupBoxes())
        box->draw();
}

void afterDraw() { }
void beforeDraw() { }

void drawAll()
{
    Painter& p = painter();
    double depth = DepthStart;
    setCurrentDepth(depth);
    p.setLighting(false);
    std::vector<int64_t> serials;
    serials.reserve(size_t(count()));
    for (int64_t i = 0; i < count(); ++i)
        serials.push_back(windowAtIndex(i)->serial());
    for (int64_t serial : serials) {
        // Windows that earlier windows' handlers destroyed are skipped.
        Window* w = findBySerial(serial);
        if (!w || !w->isVisible())
            continue;
        if (w->placementBits() != 0)
            w->applyPlacement();
        w->setSavedRect(w->rect());
        p.begin2D(depth);
        if (w->isAnimating()) {
            w->drawAnimation();
            continue;
        }
        afterDraw();
        // Initial update and layout may create, destroy or hide windows, this one included.
        if (!w->initialUpdateDone()) {
            w->onInitialUpdate();
            if (findBySerial(serial) != w)
                continue;
            w->setInitialUpdateDone(1);
        }
        if (!w->layoutDone()) {
            w->onLayout();
            if (findBySerial(serial) != w)
                continue;
            w->setLayoutDone(1);
        }
        const uint32_t style = w->style();
        if (!(style & windowStyle::NoBackground)) {
            if (style & windowStyle::Layer51)
                w->drawLayer51();
            if (style & windowStyle::Fill)
                w->fillBackground();
            w->drawBackground();
        }
        depth += DepthStep;
        setCurrentDepth(depth);
        p.begin2D(depth);
        w->draw();
        if (w->kind() == windowKind::Plain || w->kind() == windowKind::Form)
            drawGroupBoxes(w);
        beforeDraw();
        w->drawFrame();
        depth += DepthStep;
        setCurrentDepth(depth);
    }
    p.setLighting(true);
    p.restoreSceneProjection();
}

} // namespace WindowManager

} // namespace kelvra
