#pragma once
// A centred row of up to 50 picture buttons, each with an id, an enabled state, three pictures
// (normal, hover, disabled; picture files drawn through the painter), an optional label, an
// optional fly text and an optional separator line on its right edge. A button pressed and
// released over itself posts {5000, id} to the bar's parent. Never focusable.
//
// The look (fonts, colours, frame) is a style record copied from the configuration when the bar
// is made; a bar over the scene replaces the record in its own constructor.
//
// Implemented: [x] adding (the 51st refused, an id added again moves to the end), removing
//              [x] geometry and hit test  [x] normal / hover / pressed / disabled faces
//              [x] press, move off, back on, release  [x] per-button fly texts

#include "widgets/Window.h"

#include <array>
#include <cstdint>
#include <string>

namespace kelvra {

struct IconButton {
    int32_t id { -1 };
    int32_t enabled { 0 };
    std::string label;
    std::string flyText;
    int32_t separatorAfter { 0 };
    // Picture files; empty when none.
    std::string normalPicture;
    std::string hoverPicture;
    std::string disabledPicture;
};

struct IconToolBarStyle {
    int fontId { 0 };
    int fontWeight { 700 };
    Rgba textColour;
    int textShadow { 0 };
    Rgba shadowColour;
    int frameOn { 0 };
    Rgba frameColour;
    Rgba separatorColour;
};

class IconToolBar : public Window {
public:
    static constexpr int MaxButtons = 50;
    static constexpr size_t TextMax = 254;

    IconToolBar();
    ~IconToolBar() override;

    // Window::create with id -1, an empty caption, the tool-bar kind and the style without the
    // focusable bit.
    virtual int create(Window* parent, uint32_t style, double x, double y, double w, double h);
    // 1 added, 0 when all 50 places are in use. Label and fly text are cut at 254 bytes.
    int addButton(int32_t id, const char* normalPicture, const char* hoverPicture, int ignored1, const char* disabledPicture,
                  int ignored2, int separatorAfter, const char* label, const char* flyText);
    // The application's form: (id, normal, hover, disabled, texture filter, label, fly text).
    int addButton(int32_t id, const char* normalPicture, const char* hoverPicture, const char* disabledPicture, int filter,
                  const char* label, const char* flyText);
    int removeButton(int32_t id);
    int enableButton(int32_t id);
    int disableButton(int32_t id);
    int getButton(int place, IconButton& out) const;
    void setButtonSize(int width, int height);
    double width() const { return m_count * m_buttonWidth - 1.0; }
    double buttonHeight() const { return m_buttonHeight; }
    int buttonWidth() const { return m_buttonWidth; }
    void setTextShadow(int flag) { m_style.textShadow = flag; }
    void setButtonsShown(int flag) { m_buttonsShown = flag; }
    void setButtonsOn(int flag) { m_buttonsOn = flag; }
    void setShowIcons(int flag) { setButtonsShown(flag); }
    void setLayoutValue(int value) { m_layoutValue = value; }
    int layoutValue() const { return m_layoutValue; }
    int buttonRect(int32_t id, Rect& out);
    // Place of the enabled button under the point (window coordinates), else -1.
    int buttonAt(int x, int y);
    int count() const { return m_count; }
    int hoverIndex() const { return m_hoverIndex; }
    int pressedOverIndex() const { return m_pressedOverIndex; }

    int onLButtonDown(int32_t flags, int x, int y) override;
    int onLButtonUp(int32_t flags, int x, int y) override;
    int onMouseMove(int32_t flags, int x, int y) override;
    void draw() override;
    int mouseHook(int type, int32_t flags, int x, int y) override;
    void showTipAt(int x, int y) override;
    void onTipMouseMove(int x, int y) override;
    // state: 0 normal, 1 hover, 2 pressed.
    virtual void drawButton(const Rect& r, int place, int state);

protected:
    IconToolBarStyle& barStyle() { return m_style; }

private:
    Rect placeRect(int place);
    void drawPicture(const std::string& file, const Rect& r);
    void showButtonTip(int flag);

    std::array<IconButton, MaxButtons> m_buttons;
    int m_count { 0 };
    int m_hoverIndex { -1 };
    int m_pressedOverIndex { -1 };
    int m_pressing { 0 };
    int m_pressedIndex { -1 };
    int m_buttonsShown { 1 };
    int m_tipIndex { -1 };
    int m_buttonsOn { 1 };
    int m_buttonHeight;
    int m_buttonWidth;
    int m_layoutValue { 0 };
    IconToolBarStyle m_style;
};

} // namespace kelvra
