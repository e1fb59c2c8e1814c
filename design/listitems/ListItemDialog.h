#pragma once
// ListItemDialog: asks for the text of one item of a field's value list — a label, one edit box
// and OK / Cancel. The field properties dialog opens it for the list it is building, the record
// form's value-list chooser for the list of the field being filled in.
//
// The caller's text is the box's start text (an item being changed) and, after OK, the typed
// text: at most 99 bytes, never a split character. OK on an empty box is refused with UI text
// 252 and the dialog stays; Cancel and Esc leave the caller's text as it was.

#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/EditBox.h"
#include "widgets/controls/WindowText.h"

#include <string>

namespace kelvra {

namespace listItemText {
inline constexpr int Caption = 250;
inline constexpr int Label = 251;
inline constexpr int Empty = 252;
inline constexpr int NothingToEdit = 253;
inline constexpr int NothingToDelete = 254;
inline constexpr int DeleteQuestion = 255;
} // namespace listItemText

namespace listItemId {
inline constexpr int32_t Label = 780;
inline constexpr int32_t Text = 781;
} // namespace listItemId

class ListItemDialog : public Form {
public:
    explicit ListItemDialog(std::string& text);

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    WindowText& label() { return m_label; }
    EditBox& textBox() { return m_box; }
    Button& okButton() { return m_ok; }
    Button& cancelButton() { return m_cancel; }

private:
    std::string& m_text;
    Button m_ok;
    Button m_cancel;
    WindowText m_label;
    EditBox m_box;
};

// Runs the dialog over `parent`: 1 when OK stored a text into `text`, 0 otherwise.
int runListItemDialog(Window* parent, std::string& text);

} // namespace kelvra
