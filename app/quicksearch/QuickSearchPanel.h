#pragma once
// The quick-search panel: a small movable panel near the top right of the main window with a
// one-line box. Whenever its text has changed and rested for five timer ticks, the panel sends
// command 1050 and the application moves the scene to the first record whose sort-key field
// starts there. A list icon beside the box offers find, sort order and filter. The box catches
// typing: while no dialog is open any key moves the focus into it; the arrows, Page Up and Page
// Down (Home and End while the box is empty), Ctrl combinations and clicks elsewhere give it back
// to the scene.
#include "app/panels/FloatingPanel.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/EditBox.h"
#include "widgets/controls/WindowText.h"

#include <string>

namespace kelvra {

namespace quickSearchText {
constexpr int Label = 3001;
constexpr int Find = 3002;
constexpr int Sort = 3003;
constexpr int Filter = 3004;
} // namespace quickSearchText

// The panel's box: its hooks move the keyboard focus (see the panel).
class QuickSearchEdit : public EditBox {
public:
    int keyHook(int type, uint32_t key, int32_t flags) override;
    int mouseHook(int type, int32_t flags, int x, int y) override;
};

// The button that opens the panel's menu: the normal face with the list picture over it.
class ListIconButton : public Button {
public:
    ListIconButton();
    void drawNormal() override;
    void drawHover() override;
    void drawPressed() override;

private:
    void drawPicture();
    std::string m_picture;
};

class QuickSearchPanel : public FloatingPanel {
public:
    static constexpr int32_t kEditId = 100;
    static constexpr int32_t kListIconId = 101;
    static constexpr int32_t kSearchCommand = 1050;
    static constexpr int32_t kMaxText = 254;
    // The change check runs on every fifth timer tick.
    static constexpr int kTicksPerCheck = 5;

    QuickSearchPanel();
    ~QuickSearchPanel() override;

    // No parent, id -1, style 0x80, the label's text, then placed.
    int createPanel();
    static Rect placement(const Rect& client, double menuHeight);
    void place() override;
    // Empties the box and forgets what was sent (every command but the search itself does this).
    void clear();
    void setLabel(const char* text);
    // The box's text, as command 1050 reads it.
    const std::string& text() const { return m_edit.text(); }

    int create(Window* parent, int32_t id, const char* caption, int32_t kind, uint32_t style, double x, double y, double w, double h) override;
    int onTimer() override;
    int onMessage(const Message& message) override;
    int onLayout() override;

    QuickSearchEdit& edit() { return m_edit; }
    ListIconButton& listIcon() { return m_listIcon; }
    WindowText& label() { return m_label; }
    const std::string& lastSent() const { return m_lastSent; }

protected:
    void handlePicturePoint(const Rect& client, double& x, double& y) const override;

private:
    void showMenu();
    void applyLabelColours();

    ListIconButton m_listIcon;
    QuickSearchEdit m_edit;
    WindowText m_label;
    std::string m_lastSent;
    int m_ticks { 0 };
};

} // namespace kelvra
