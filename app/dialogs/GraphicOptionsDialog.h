#pragma once
// The graphics options dialog (Options menu): the costly scene effects on and off, and
// antialiasing. Antialiasing needs a multisample format, chosen only when the OpenGL window is
// made: its box is off and disabled when the driver offers none (the stored format is -1), and
// switching it on takes a restart, which the caller makes (it knows the running window).
//
// OK stores the seven switches in the settings and writes them; the stored format and colour
// depth pass through. Cancel and Esc keep everything; the defaults button only fills the boxes.
// Opened by runGraphicOptionsDialog: centred, with the opening animation; 1 for OK, 0 otherwise.

#include "widgets/Form.h"
#include "widgets/GroupBox.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/WindowText.h"

#include <array>
#include <cstdint>

namespace kelvra {

namespace graphicOptionsId {
constexpr int32_t FirstBox = 100; // 100-105 the effects in working-copy order, 106 antialiasing
constexpr int32_t Antialiasing = 106;
constexpr int32_t Defaults = 107;
} // namespace graphicOptionsId

namespace graphicOptionsText {
constexpr int Caption = 1050;
constexpr int Explanation = 1051;
constexpr int Antialiasing = 1059;
constexpr int AntialiasingInUse = 1062;
constexpr int Note = 1061;
constexpr int Restart = 1063;
constexpr int Defaults = 1060;
} // namespace graphicOptionsText

// The nine options in the order of the working copy: reflections and shadows, scroll trace,
// table shadow, table, cursor trace, cursor flare, antialiasing, stored format, colour depth.
using GraphicOptionValues = std::array<int32_t, 9>;

class GraphicOptionsDialog : public Form {
public:
    // `multisampleInUse`: the window runs on the stored multisample format.
    GraphicOptionsDialog(GraphicOptionValues& values, bool multisampleInUse);

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    Button& okButton() { return m_ok; }
    Button& cancelButton() { return m_cancel; }
    Button& defaultsButton() { return m_defaults; }
    // Boxes 0-5 the effects, 6 antialiasing.
    Button& box(int index) { return m_boxes[size_t(index)]; }
    WindowText& explanation() { return m_explanation; }
    WindowText& note() { return m_note; }

private:
    GraphicOptionValues& m_values;
    const bool m_multisampleInUse;
    Button m_ok;
    Button m_cancel;
    Button m_defaults;
    std::array<Button, 7> m_boxes;
    WindowText m_explanation;
    WindowText m_note;
    GroupBox m_rule;
};

// Runs the dialog on the settings' graphics options; on OK stores and writes them.
int runGraphicOptionsDialog(bool multisampleInUse);

} // namespace kelvra
