/*
 * Edits one string in a small modal form. The form works on the caller's string by reference:
 * onInitialUpdate copies it into the box, and the OK case of onMessage is the one place that
 * writes it back, so the string must outlive the form. runListItemDialog creates the form, runs
 * its modal loop and frees it on return.
 */
#include "design/listitems/ListItemDialog.h"

#include "core/Utf8.h"
#include "design/listitems/ListItemTable.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"
#include "widgets/controls/MsgBox.h"

#include <memory>

namespace kelvra {

namespace {
constexpr uint32_t kDialogStyle = 0x8a;
constexpr uint32_t kBoxStyle = windowStyle::Fill | windowStyle::Layer51;
constexpr double kRowHeight = 25;
constexpr double kButtonWidth = 90;
} // namespace

ListItemDialog::ListItemDialog(std::string& text)
    : m_text(text)
{
}

int ListItemDialog::onInitialUpdate()
{
    m_ok.createButton(this, msg::IdOk, uiText(100).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, msg::IdCancel, uiText(101).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_label.createControl(this, listItemId::Label, windowStyle::NoBackground, textStyle::SingleLine, 0, 0, 0, 0);
    m_label.setText(uiText(listItemText::Label).c_str());
    m_label.setTextFont(1, 700);
    m_box.createControl(this, listItemId::Text, kBoxStyle, 0, 0, 0, 0, 0);
    m_box.setMaxLength(int32_t(kListItemMax));
    // Cut here as well as on OK, so a start text longer than the limit is already shortened when
    // the user sees it.
    m_box.setText(utf8::cut(m_text, kListItemMax).c_str());
    // An item being changed is typed on at its end.
    m_box.caretToEnd();
    m_box.setFocus();
    return 1;
}

int ListItemDialog::onLayout()
{
    Rect c;
    getClientRect(c);
    const double w = c.right - c.left;
    // Measured in its own bold face, as it is drawn.
    setFont(1, 700);
    m_label.move(17, 10, m_label.textWidth() + 30, kRowHeight);
    // With a client width of 400 the box runs from 20 to 275 and the buttons start at 290; the gap
    // of 15 holds at any width.
    m_box.move(20, 35, w - 145, kRowHeight);
    m_ok.move(w - 110, 35, kButtonWidth, kRowHeight);
    m_cancel.move(w - 110, 65, kButtonWidth, kRowHeight);
    return 1;
}

int ListItemDialog::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case msg::IdCancel:
        endModal(0);
        return 1;
    case msg::IdOk:
        if (m_box.text().empty()) {
            // Only a text of no length is refused; spaces pass.
            msgBoxId(this, listItemText::Empty);
            m_box.setFocus();
            return 1;
        }
        m_text = utf8::cut(m_box.text(), kListItemMax);
        endModal(1);
        return 1;
    default:
        return 0;
    }
}

int runListItemDialog(Window* parent, std::string& text)
{
    auto dialog = std::make_unique<ListItemDialog>(text);
    dialog->createForm(parent, -1, uiText(listItemText::Caption).c_str(), kDialogStyle, 0, 0, 400, 140);
    dialog->setPlacement(placement::Centered);
    dialog->startAnimation(1, -1);
    // Any modal result other than 1 counts as a cancel.
    return dialog->runModal() == 1 ? 1 : 0;
}

} // namespace kelvra
