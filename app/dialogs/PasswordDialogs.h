#pragma once
// The two database password dialogs: the prompt when a protected database is opened, and the
// owner password set twice (command 1022). Both show the typed characters as stars, take at most
// 19 bytes a password and start with empty boxes: a password is never read back and shown.
//
// DatabasePasswordDialog: one box; OK is enabled only while it holds text, and an empty OK
// request is answered with UI text 3122. SetPasswordDialog: two boxes that must agree byte for
// byte (UI text 3133 when they differ; the dialog stays with both texts); two empty boxes are
// accepted and mean "no password" (the database password command then asks, UI text 3134,
// before it removes one that is set).
//
// Opened by runDatabasePasswordDialog / runSetPasswordDialog: centred, with the opening
// animation; 1 when the password was confirmed (the caller's buffer then holds it; the caller
// wipes it after use), 0 on Cancel, Esc or the end of the application.

#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/MaskedEditBox.h"
#include "widgets/controls/WindowText.h"

#include <string>

namespace kelvra {

namespace passwordDialogText {
constexpr int EnterCaption = 3120;
constexpr int EnterLabel = 3121;
constexpr int EnterEmpty = 3122;
constexpr int SetCaption = 3130;
constexpr int SetNew = 3131;
constexpr int SetRepeat = 3132;
constexpr int SetDiffer = 3133;
constexpr int RemoveQuestion = 3134; // asked by the command before two empty boxes take a password off
} // namespace passwordDialogText

namespace passwordDialogId {
constexpr int32_t Password = 781;
constexpr int32_t Repeat = 782;
} // namespace passwordDialogId

// The longest password in bytes: the owner's password field held 19 characters and its zero.
inline constexpr int32_t kPasswordMaxLength = 19;

class DatabasePasswordDialog : public Form {
public:
    // `password` receives the typed password on OK; what it holds on entry is never shown.
    explicit DatabasePasswordDialog(std::string& password);

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    WindowText& label() { return m_label; }
    MaskedEditBox& passwordBox() { return m_box; }
    Button& okButton() { return m_ok; }
    Button& cancelButton() { return m_cancel; }

private:
    std::string& m_password;
    WindowText m_label;
    MaskedEditBox m_box;
    Button m_ok;
    Button m_cancel;
};

class SetPasswordDialog : public Form {
public:
    // `password` receives the new password on OK (possibly empty); what it holds on entry is
    // never shown.
    explicit SetPasswordDialog(std::string& password);

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    WindowText& newLabel() { return m_newLabel; }
    WindowText& repeatLabel() { return m_repeatLabel; }
    MaskedEditBox& newBox() { return m_new; }
    MaskedEditBox& repeatBox() { return m_repeat; }
    Button& okButton() { return m_ok; }
    Button& cancelButton() { return m_cancel; }

private:
    std::string& m_password;
    WindowText m_newLabel;
    WindowText m_repeatLabel;
    MaskedEditBox m_new;
    MaskedEditBox m_repeat;
    Button m_ok;
    Button m_cancel;
};

int runDatabasePasswordDialog(Window* parent, std::string& password);
int runSetPasswordDialog(Window* parent, std::string& password);

} // namespace kelvra
