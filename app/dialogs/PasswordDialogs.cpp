/*
 * Runs two modal forms that ask for a database password and hand it back through the caller's
 * std::string reference. Each run function builds its form on the heap and gives it to
 * runPasswordForm, which turns the form's result into 1 or 0. Within a form, onInitialUpdate
 * creates the controls, onLayout places them and onMessage answers the buttons. The caller's
 * string is written only when OK is accepted, so a cancelled run leaves it as it was.
 */
#include "app/dialogs/PasswordDialogs.h"

#include "app/dialogs/EntryLayout.h"
#include "core/Utf8.h"
#include "platform/PasswordHash.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"
#include "widgets/controls/MsgBox.h"

#include <memory>

namespace kelvra {

namespace {

constexpr uint32_t kWindowStyle = 0x8a;
constexpr uint32_t kBoxStyle = windowStyle::Fill | windowStyle::Layer51;

void createBox(Form& form, MaskedEditBox& box, int32_t id)
{
    box.createControl(&form, id, kBoxStyle, 0, 0, 0, 0, 0);
    box.setMaxLength(kPasswordMaxLength);
    // Whatever the caller's buffer holds, the box starts empty.
    box.setText("");
}

// The box's text as a password: at most the longest password, never a split character.
std::string typedPassword(const MaskedEditBox& box) { return utf8::cut(box.text(), size_t(kPasswordMaxLength)); }

// Both dialogs share this call and differ in caption and height: 400 by 140 for the prompt, 400 by
// 170 for the form with two boxes. A result other than 1 becomes 0, so callers need to test only
// for 1.
int runPasswordForm(Form& form, Window* parent, int captionId, double height)
{
    return runCentredForm(form, parent, uiText(captionId).c_str(), kWindowStyle, 400, height) == 1 ? 1 : 0;
}

} // namespace

// ---- The password prompt ----

DatabasePasswordDialog::DatabasePasswordDialog(std::string& password)
    : m_password(password)
{
}

int DatabasePasswordDialog::onInitialUpdate()
{
    entryLayout::createLabel(*this, m_label, passwordDialogText::EnterLabel);
    createBox(*this, m_box, passwordDialogId::Password);
    entryLayout::createButtons(*this, m_ok, m_cancel);
    m_ok.enable(0);
    // Enter in the box is OK, once there is something to send.
    setDefaultButton(&m_ok);
    m_box.setFocus();
    return 1;
}

int DatabasePasswordDialog::onLayout()
{
    Rect c;
    getClientRect(c);
    entryLayout::placeLabel(*this, m_label, 10);
    m_box.move(20, 35, entryLayout::boxWidth(c), entryLayout::kRowHeight);
    entryLayout::placeButtons(c, m_ok, m_cancel);
    return 1;
}

int DatabasePasswordDialog::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case passwordDialogId::Password:
        if (message.p2 != msg::Changed)
            return 0;
        // Runs on each change of the box, so deleting the last character disables OK again.
        m_ok.enable(m_box.text().empty() ? 0 : 1);
        return 1;
    case msg::IdCancel:
        endModal(0);
        return 1;
    case msg::IdOk:
        // Tests the box itself and not the button's state, so an IdOk message that arrives while
        // the box is empty keeps the dialog open.
        if (m_box.text().empty()) {
            msgBoxId(this, passwordDialogText::EnterEmpty);
            m_box.setFocus();
            return 1;
        }
        // The old value is wiped first: assigning could release its buffer or overwrite only part
        // of it and leave the earlier password in memory.
        platform::wipeSecret(m_password);
        m_password = typedPassword(m_box);
        endModal(1);
        return 1;
    default:
        return 0;
    }
}

int runDatabasePasswordDialog(Window* parent, std::string& password)
{
    auto dialog = std::make_unique<DatabasePasswordDialog>(password);
    return runPasswordForm(*dialog, parent, passwordDialogText::EnterCaption, 140);
}

// ---- Setting the password ----

SetPasswordDialog::SetPasswordDialog(std::string& password)
    : m_password(password)
{
}

int SetPasswordDialog::onInitialUpdate()
{
    entryLayout::createLabel(*this, m_newLabel, passwordDialogText::SetNew);
    entryLayout::createLabel(*this, m_repeatLabel, passwordDialogText::SetRepeat);
    createBox(*this, m_new, passwordDialogId::Password);
    createBox(*this, m_repeat, passwordDialogId::Repeat);
    entryLayout::createButtons(*this, m_ok, m_cancel);
    setDefaultButton(&m_ok);
    m_new.setFocus();
    return 1;
}

int SetPasswordDialog::onLayout()
{
    Rect c;
    getClientRect(c);
    const double w = entryLayout::boxWidth(c);
    entryLayout::placeLabel(*this, m_newLabel, 10);
    m_new.move(20, 35, w, entryLayout::kRowHeight);
    entryLayout::placeLabel(*this, m_repeatLabel, 70);
    m_repeat.move(20, 95, w, entryLayout::kRowHeight);
    entryLayout::placeButtons(c, m_ok, m_cancel);
    return 1;
}

int SetPasswordDialog::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case msg::IdCancel:
        endModal(0);
        return 1;
    case msg::IdOk: {
        std::string typed = typedPassword(m_new);
        std::string repeated = typedPassword(m_repeat);
        // The outcome is kept in a flag so that the second copy can be wiped before either branch
        // is taken. Two empty boxes compare equal and give an empty password with result 1.
        const bool same = typed == repeated;
        platform::wipeSecret(repeated);
        if (!same) {
            platform::wipeSecret(typed);
            // Both texts stay for the user to put right.
            msgBoxId(this, passwordDialogText::SetDiffer);
            m_new.setFocus();
            return 1;
        }
        platform::wipeSecret(m_password);
        // A copy, not a move: typed keeps its own bytes, and the wipe below clears them.
        m_password = typed;
        platform::wipeSecret(typed);
        endModal(1);
        return 1;
    }
    default:
        return 0;
    }
}

int runSetPasswordDialog(Window* parent, std::string& password)
{
    auto dialog = std::make_unique<SetPasswordDialog>(password);
    return runPasswordForm(*dialog, parent, passwordDialogText::SetCaption, 170);
}

} // namespace kelvra
