// The loading screens: their layouts and AppFrame's three draw functions.
#include "frame/LoadingScreens.h"

#include "frame/AppFrame.h"
#include "media/Font2D.h"
#include "media/GLDraw.h"
#include "media/GlState.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>

namespace kelvra {

namespace {

constexpr float kScreenDepth = 0.995f;
constexpr int kHalfBar = 100;
constexpr int kTrailPieces = 26;
constexpr int kTrailStep = 3;

Rect rectOf(int left, int right, int top, int bottom)
{
    return Rect { double(left), double(right), double(top), double(bottom) };
}

// How far along the bar the load is, in pixels of a bar 2 pixels wider than the bar itself.
// Computed wide: a long load times the bar width must not overflow.
int progressPixels(int total, int step, int barWidth)
{
    return int(int64_t(step) * (barWidth + 2) / total);
}

// The frame the loading screens draw on, or null when there is nothing to draw on.
AppFrame* drawingFrame()
{
    AppFrame* app = AppFrame::instance();
    return app && app->window() ? app : nullptr;
}

} // namespace

int loadingPercent(int total, int step)
{
    if (total <= 0 || step >= total)
        return 100;
    if (step <= 0)
        return 0;
    return int(std::min<int64_t>(100, int64_t(step) * 100 / total));
}

std::string loadingText(int percent) { return "Loading " + percentText(percent); }

std::string percentText(int percent) { return std::to_string(percent) + "%"; }

LoadingBarLayout loadingBarLayout(int clientWidth, int clientHeight, int total, int step)
{
    const int cx = clientWidth / 2;
    const int cy = clientHeight / 2;
    LoadingBarLayout l;
    l.bar = rectOf(cx - kHalfBar, cx + kHalfBar, cy - 2, cy + 2);
    l.outline = rectOf(cx - kHalfBar - 3, cx + kHalfBar + 3, cy - 2 - 3, cy + 2 + 2);
    const int barLeft = cx - kHalfBar;
    int right = total > 0 ? barLeft + progressPixels(total, step, 2 * kHalfBar) - 1 : cx + kHalfBar + 2;
    right = std::min(right, int(l.outline.right) - 1);
    l.fill = rectOf(barLeft, right, cy - 2, cy + 2);
    return l;
}

PercentBarLayout percentBarLayout(int clientWidth, int clientHeight, int total, int step)
{
    const int cx = clientWidth / 2;
    const int cy = clientHeight / 2;
    PercentBarLayout l;
    l.bar = rectOf(cx - kHalfBar, cx + kHalfBar, cy - 4, cy + 5);
    const int barLeft = cx - kHalfBar;
    const int barRight = cx + kHalfBar;
    int headRight = total > 0 ? barLeft + progressPixels(total, step, 2 * kHalfBar) : barRight;
    headRight = std::min(headRight, barRight);
    l.head = rectOf(headRight - 2, headRight, cy - 4, cy + 5);
    int right = headRight - 2;
    for (int i = 0; i < kTrailPieces; ++i) {
        const int left = right - kTrailStep;
        if (left <= barLeft + 5)
            break;
        l.trail.push_back({ rectOf(left, right, cy - 4, cy + 5), 255 - 10 * i });
        right = left;
    }
    return l;
}

void AppFrame::drawLoadingText(int total, int step)
{
    AppFrame* app = drawingFrame();
    if (!app || !Font2D::isCreated())
        return;
    const std::string text = loadingText(loadingPercent(total, step));
    Font2D::select(0, 700);
    // Centred the way the toolkit centres a line of text on a point: the height of 'a' places
    // the baseline.
    const double h = Font2D::charHeight(U'a');
    const double x = app->clientWidth() / 2.0 - Font2D::textWidth(text) / 2.0;
    const double y = app->clientHeight() / 2.0 - h / 2 - h / 4;
    app->set2DMode(kScreenDepth);
    glstate::Capability lighting(GL_LIGHTING, false);
    glColor3ub(200, 200, 200);
    Font2D::printText(x, y, text);
    app->sceneProjection();
}

void AppFrame::drawLoadingBar(int total, int step)
{
    AppFrame* app = drawingFrame();
    if (!app)
        return;
    const LoadingBarLayout l = loadingBarLayout(app->clientWidth(), app->clientHeight(), total, step);
    app->set2DMode(kScreenDepth);
    {
        glstate::Capability lighting(GL_LIGHTING, false);
        GLDraw::frame(l.outline, 200, 200, 200, -1);
        if (l.fill.right > l.fill.left)
            GLDraw::fillRect(l.fill, 200, 200, 200, -1);
    }
    app->sceneProjection();
}

void AppFrame::drawLoadingBarWithPercent(int total, int step)
{
    AppFrame* app = drawingFrame();
    if (!app)
        return;
    const int cy = app->clientHeight() / 2;
    const PercentBarLayout l = percentBarLayout(app->clientWidth(), app->clientHeight(), total, step);
    app->set2DMode(kScreenDepth);
    {
        glstate::Capability lighting(GL_LIGHTING, false);
        if (Font2D::isCreated()) {
            Font2D::select(0, 400);
            glColor3ub(255, 255, 255);
            // The baseline a quarter of an 'a' below the bar's middle line sets the digits
            // beside the bar, centred on it.
            const double x = l.bar.right + Font2D::charWidth(U'0') / 1.5;
            const double y = cy + Font2D::charHeight(U'a') / 4.0;
            Font2D::printText(x, y, percentText(loadingPercent(total, step)));
        }
        GLDraw::fillRect(l.head, 255, 255, 255, -1);
        for (const PercentBarLayout::Piece& piece : l.trail)
            GLDraw::fillRect(piece.rect, 255, 255, 255, piece.alpha);
    }
    app->sceneProjection();
}

} // namespace kelvra
