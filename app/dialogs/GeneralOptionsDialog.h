#pragma once
// The general options dialog (Options menu): smooth record scrolling, the quick-search panel, the
// intro at start, and the interface's colour theme (dark or light). It edits a working copy;
// OK stores the four options in the settings and writes them at once, Cancel and Esc keep them,
// and the defaults button only fills the controls. What the running program must do about a
// change (the quick-search panel, a new theme) is the caller's, who compares before and after.
//
// Opened by runGeneralOptionsDialog: centred, with the opening animation; 1 for OK, 0 otherwise.

#include "widgets/Form.h"
#include "widgets/GroupBox.h"
#include "widgets/controls/Button.h"

#include <array>
#include <cstdint>

namespace kelvra {

namespace generalOptionsId {
constexpr int32_t ObjectScrolling = 100;
constexpr int32_t QuickSearch = 101;
constexpr int32_t Intro = 102;
constexpr int32_t DarkTheme = 103;
constexpr int32_t LightTheme = 104;
constexpr int32_t Defaults = 107;
constexpr int32_t ThemeGroup = 100;
} // namespace generalOptionsId

namespace generalOptionsText {
constexpr int Caption = 1100;
constexpr int ObjectScrolling = 1101;
constexpr int QuickSearch = 1102;
constexpr int Intro = 1103;
constexpr int DarkTheme = 1104;
constexpr int LightTheme = 1105;
constexpr int Defaults = 1060;
} // namespace generalOptionsText

// The four options in the order of the working copy: object scrolling, quick-search panel,
// intro, interface type.
using GeneralOptionValues = std::array<int32_t, 4>;

class GeneralOptionsDialog : public Form {
public:
    explicit GeneralOptionsDialog(GeneralOptionValues& values);

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    Button& okButton() { return m_ok; }
    Button& cancelButton() { return m_cancel; }
    Button& defaultsButton() { return m_defaults; }
    Button& box(int index) { return m_boxes[size_t(index)]; }
    Button& darkRadio() { return m_dark; }
    Button& lightRadio() { return m_light; }

private:
    GeneralOptionValues& m_values;
    Button m_ok;
    Button m_cancel;
    Button m_defaults;
    std::array<Button, 3> m_boxes;
    Button m_dark;
    Button m_light;
    GroupBox m_upperRule;
    GroupBox m_lowerRule;
};

// Runs the dialog on the settings' general options; on OK stores and writes them.
int runGeneralOptionsDialog();

} // namespace kelvra
