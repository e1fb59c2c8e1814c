#pragma once
// The detail panel: it grows out of a corner of the window when the selection cursor settles on a
// card and shows the application's preview of that record through a CallbackWidget. It sits 30
// pixels from the bottom corner away from the scene scroll bar, 450 x 245, and grows from its
// centre at 2.5 times the remaining size per second. While the mouse is over it the selection
// cursor keeps its state.
//
// It stands clear of the camera panel (the spin bar at the bottom edge): where the two would
// overlap, the panel stands 10 pixels above the bar. Its fill is at least nearly opaque, so its
// text reads over any scene background in either theme.
#include "scene/SidePanelCallbacks.h"
#include "widgets/Window.h"

namespace kelvra {

// A window whose content the application draws: the callback builds it (phase 1) when the widget
// is made, frees it (2) when the widget goes and draws it (3) on every draw.
class CallbackWidget : public Window {
public:
    CallbackWidget(DetailCallback callback, intptr_t userData, Window* window, int32_t record);
    ~CallbackWidget() override;

    void draw() override;
    int keepsSceneHover() override { return 1; }
    int32_t record() const { return m_record; }

private:
    DetailCallback m_callback;
    intptr_t m_userData;
    Window* m_window;
    int32_t m_record;
};

class DetailPanel : public Window {
public:
    static constexpr double kWidth = 450;
    static constexpr double kHeight = 245;

    DetailPanel(DetailCallback callback, intptr_t userData, Window* window, int32_t record);
    ~DetailPanel() override;

    // Creates the panel (no parent, the id, style 0x80) with its content.
    int createPanel(int32_t id);
    // Where the panel ends up in the client area; with `keepClear`, above that rectangle when the
    // two would overlap (but never above the client's top).
    static Rect targetRect(const Rect& client, bool barAtRight);
    static Rect targetRect(const Rect& client, bool barAtRight, const Rect& keepClear);
    // The fill's opacity (0..255): the theme's panel opacity, raised to what text needs.
    static int fillAlpha();

    int create(Window* parent, int32_t id, const char* caption, int32_t kind, uint32_t style, double x, double y, double w, double h) override;
    int onLayout() override;
    void onFrame() override;
    void drawBackground() override;
    int keepsSceneHover() override { return 1; }

    CallbackWidget& content() { return m_content; }
    int growing() const { return m_growing; }
    const Rect& target() const { return m_target; }

private:
    CallbackWidget m_content;
    Rect m_current;
    Rect m_target;
    int32_t m_growing { 1 };
};

} // namespace kelvra
