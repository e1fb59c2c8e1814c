#pragma once
// The size grip of the bars over the record scene, in three variants:
// - scroll bar: drags the bar's bottom edge; the bar grows or shrinks about the middle of the
//   window, never below 150 pixels and never above the client height less three menu heights;
// - spin bar: drags the top edge; the bottom edge and the horizontal centre stay, the width
//   follows the height in the bar's own proportions; at least 80 high, at most the client width
//   less 20 wide (the height then follows the width);
// - tool bar: the same with the bottom edge dragged and the top edge kept, at least 50 high.
// It draws the interface folder's resize picture (the mouse-over one while hovered or dragged),
// centred in its width on the scroll bar, at the left on the other two.
#include "scene/BarButtons.h"
#include "widgets/controls/DragGrip.h"

namespace kelvra {

enum class BarGripKind { ScrollBar, SpinBar, ToolBar };

class BarSizeGrip : public DragGrip {
public:
    explicit BarSizeGrip(BarGripKind kind);

    // The bar's rectangle while a spin-bar or tool-bar grip drags: `edgeY` is the cursor's y plus
    // the grab offset, `clientWidth` the main window's client width.
    static Rect spinBarDrag(const Rect& start, double edgeY, double clientWidth);
    static Rect toolBarDrag(const Rect& start, double edgeY, double clientWidth);

    // Id -1, window style 0x800, zero rectangle.
    int create(Window* parent) override;
    void beginDrag(const Rect& r, int x, int y) override;
    void dragTo(Rect& r, int hookType, int x, int y) override;
    void drawLines() override;
    void drawHover() override;
    void drawDragging() override;

private:
    BarGripKind m_kind;
};

} // namespace kelvra
