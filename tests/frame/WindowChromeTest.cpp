/*
 * Checks two rules of the self-drawn window frame: how dragging a border changes the window's
 * position and size, and which cursor belongs to each part of the frame. Both work from the HT hit
 * codes and plain numbers, so no window is opened.
 */
#include "frame/InputRouter.h"
#include "frame/WindowChrome.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/WinMessages.h"

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

TEST(WindowChrome, ResizingMovesOnlyTheHeldEdgesAndKeepsTheSmallestSize)
{
    // An edge ignores movement along its own direction: HTRIGHT drops the dy of 99. The smallest
    // size is 799 x 599. Dragging HTLEFT by 900 keeps the right edge at 1100, so x stops at 1100 -
    // 799 = 301; HTTOP likewise stops at 750 - 599 = 151.
    struct Case {
        int edge, dx, dy;
        int x, y, width, height;
    };
    // From a 1000 x 700 window at (100, 50).
    const Case cases[] = {
        { HTRIGHT, 40, 99, 100, 50, 1040, 700 },
        { HTBOTTOM, 99, 30, 100, 50, 1000, 730 },
        { HTLEFT, -25, 0, 75, 50, 1025, 700 },
        { HTTOP, 0, 20, 100, 70, 1000, 680 },
        { HTTOPLEFT, 10, 10, 110, 60, 990, 690 },
        { HTBOTTOMRIGHT, -10, -10, 100, 50, 990, 690 },
        { HTTOPRIGHT, 5, -5, 100, 45, 1005, 705 },
        { HTBOTTOMLEFT, -5, 5, 95, 50, 1005, 705 },
        // Past the smallest size the held edge stops; the opposite edge never moves.
        { HTRIGHT, -900, 0, 100, 50, 799, 700 },
        { HTLEFT, 900, 0, 301, 50, 799, 700 },
        { HTTOP, 0, 500, 100, 151, 1000, 599 },
        { HTBOTTOM, 0, -500, 100, 50, 1000, 599 },
    };
    for (const Case& c : cases) {
        // resizedGeometry changes these in place, so each case starts again from the same window.
        int x = 100, y = 50, w = 1000, h = 700;
        WindowChrome::resizedGeometry(c.edge, c.dx, c.dy, x, y, w, h);
        EXPECT_EQ(x, c.x) << "edge " << c.edge;
        EXPECT_EQ(y, c.y) << "edge " << c.edge;
        EXPECT_EQ(w, c.width) << "edge " << c.edge;
        EXPECT_EQ(h, c.height) << "edge " << c.edge;
    }
}

TEST(WindowChrome, BordersShowResizeCursorsAndTheRestTheArrow)
{
    using platform::gui::CursorKind;
    const std::pair<int, CursorKind> cases[] = {
        { HTLEFT, CursorKind::SizeWestEast },
        { HTRIGHT, CursorKind::SizeWestEast },
        { HTTOP, CursorKind::SizeNorthSouth },
        { HTBOTTOM, CursorKind::SizeNorthSouth },
        { HTTOPLEFT, CursorKind::SizeNorthWestSouthEast },
        { HTBOTTOMRIGHT, CursorKind::SizeNorthWestSouthEast },
        { HTTOPRIGHT, CursorKind::SizeNorthEastSouthWest },
        { HTBOTTOMLEFT, CursorKind::SizeNorthEastSouthWest },
        { HTCAPTION, CursorKind::Arrow },
        { HTCLOSE, CursorKind::Arrow },
    };
    for (const auto& [hit, kind] : cases)
        EXPECT_EQ(InputRouter::frameCursor(hit), static_cast<int>(kind)) << hit;
}

} // namespace
