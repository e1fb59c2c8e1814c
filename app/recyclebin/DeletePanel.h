#pragma once
// The panel that stands at the right of the record scene while delete mode is on: the recycle
// bin's rows (refreshed within a tick of every deletion), buttons to restore the selected record
// or all of them, and one to leave delete mode. It floats like the quick-search panel (a drag
// handle at its left edge) and Esc leaves delete mode too.
#include "app/panels/FloatingPanel.h"
#include "widgets/FrameTimer.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/ListBox.h"
#include "widgets/controls/WindowText.h"

namespace kelvra {

class RecycleBin;

namespace deletePanelText {
constexpr int Title = 3050;
constexpr int RestoreSelected = 3051;
constexpr int RestoreAll = 3052;
constexpr int Close = 3053;
} // namespace deletePanelText

// The bin's list: a click, right click or wheel outside it and its panel takes the keyboard focus
// away, so the keys go back to the scene.
class DeleteListView : public ListBox {
public:
    int mouseHook(int type, int32_t flags, int x, int y) override;
};

class DeletePanel : public FloatingPanel {
public:
    static constexpr int32_t kListId = 100;
    static constexpr int32_t kRestoreSelectedId = 101;
    static constexpr int32_t kRestoreAllId = 102;
    static constexpr int32_t kCloseId = 103;
    // The command that leaves delete mode.
    static constexpr int32_t kLeaveCommand = 1051;

    explicit DeletePanel(RecycleBin& bin);
    ~DeletePanel() override;

    // No parent, id -1, style 0x80, then placed.
    int createPanel();
    // At the right of the main window, under the quick-search panel.
    static Rect placement(const Rect& client, double menuHeight);
    void place() override;

    int create(Window* parent, int32_t id, const char* caption, int32_t kind, uint32_t style, double x, double y, double w, double h) override;
    int onMessage(const Message& message) override;
    int onLayout() override;
    void onFrame() override;
    // Between frames the window timer looks at the bin, so a card burst while nothing else
    // moves still shows in the list.
    int onTimer() override;
    int keyHook(int type, uint32_t key, int32_t flags) override;

    DeleteListView& list() { return m_list; }
    Button& restoreSelectedButton() { return m_restoreSelected; }
    Button& restoreAllButton() { return m_restoreAll; }
    Button& closeButton() { return m_close; }
    int binCount() const { return m_binCount; }

protected:
    void handlePicturePoint(const Rect& client, double& x, double& y) const override;

private:
    void refill();
    void restoreSelected();
    void restoreAll();
    void updateButtons();

    RecycleBin& m_bin;
    FrameTimer m_tickTimer { 100 };
    WindowText m_title;
    DeleteListView m_list;
    Button m_restoreSelected;
    Button m_restoreAll;
    Button m_close;
    int m_binCount { 0 };
    int m_laidOut { 0 };
};

} // namespace kelvra
