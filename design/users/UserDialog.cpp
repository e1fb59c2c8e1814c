/*
 * Runs a modal form that edits one user record in a buffer passed in by the caller.
 * onInitialUpdate creates the controls without a size and load() fills them from the record;
 * onLayout gives them their places. A click on an access radio refreshes the description, and OK
 * goes through store(), which makes its checks before it writes, so a refused entry leaves the
 * form open. Between load() and store() the chosen access level lives in the radios alone, and
 * accessLevel() reads it from there.
 */
#include "design/users/UserDialog.h"

#include "core/Utf8.h"
#include "core/database/UserPassword.h"
#include "core/table/Table.h"
#include "design/users/UserRecords.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"
#include "widgets/controls/MsgBox.h"

#include <memory>

namespace kelvra {

namespace {

constexpr uint32_t kDialogStyle = 0x8a;
constexpr uint32_t kBoxStyle = windowStyle::Fill | windowStyle::Layer51;
constexpr uint32_t kDescriptionTextStyle = 9;
constexpr double kRowHeight = 25;
constexpr double kButtonWidth = 90;
constexpr int kAccessGroup = 1;

// A typed secret, wiped when it goes.
class Secret {
public:
    explicit Secret(std::string text) : m_text(std::move(text)) { }
    ~Secret() { platform::wipeSecret(m_text); }
    // Deleting the copies also leaves the class without implicit moves, so a Secret cannot be
    // handed on and stays in the scope that wipes it.
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace

// The table and the record buffer are borrowed and must outlive the dialog. An empty message
// function falls back to the standard message box; passing one lets a caller receive the refusals
// itself.
UserDialog::UserDialog(Table& users, uint8_t* record, bool existing, const platform::PasswordHashCost& cost,
    std::function<void(Window*, int)> message)
    : m_users(users)
    , m_record(record)
    , m_existing(existing)
    , m_cost(cost)
    , m_message(message ? std::move(message) : [](Window* owner, int textId) { msgBoxId(owner, textId); })
{
}

UserDialog::~UserDialog() = default;

int UserDialog::onInitialUpdate()
{
    namespace t = userDialogText;
    m_ok.createButton(this, msg::IdOk, uiText(100).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, msg::IdCancel, uiText(101).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    struct Box {
        // A reference, so that the loop sets up the dialog's own boxes and not copies of them.
        EditBox& box;
        int32_t id;
        int32_t max;
    };
    for (const Box& b : { Box { m_name, userDialogId::Name, kUserNameMax },
             Box { m_password, userDialogId::Password, kUserPasswordMax },
             Box { m_repeatPassword, userDialogId::RepeatPassword, kUserPasswordMax },
             Box { m_email, userDialogId::Email, kUserEmailMax },
             Box { m_repeatEmail, userDialogId::RepeatEmail, kUserEmailMax } }) {
        b.box.createControl(this, b.id, kBoxStyle, 0, 0, 0, 0, 0);
        b.box.setMaxLength(b.max);
    }
    m_owner.createRadio(this, userDialogId::OwnerAccess, kAccessGroup, uiText(t::OwnerAccess).c_str(), 0, 0, 0, 0);
    m_reader.createRadio(this, userDialogId::ReaderAccess, kAccessGroup, uiText(t::ReaderAccess).c_str(), 0, 0, 0, 0);
    m_editor.createRadio(this, userDialogId::EditorAccess, kAccessGroup, uiText(t::EditorAccess).c_str(), 0, 0, 0, 0);
    // The ids and the texts must keep the same order, and onLayout relies on it as well: it takes
    // label 3 for the password and label 2 for the repeated email. A label moved here has to be
    // moved there too.
    const int32_t labelIds[] = { userDialogId::NameLabel, userDialogId::EmailLabel, userDialogId::RepeatEmailLabel,
        userDialogId::PasswordLabel, userDialogId::RepeatPasswordLabel };
    const int labelTexts[] = { t::NameLabel, t::EmailLabel, t::RepeatEmailLabel, t::PasswordLabel, t::RepeatPasswordLabel };
    for (size_t i = 0; i < m_labels.size(); ++i) {
        m_labels[i].createControl(this, labelIds[i], windowStyle::NoBackground, textStyle::SingleLine, 0, 0, 0, 0);
        m_labels[i].setText(uiText(labelTexts[i]).c_str());
        m_labels[i].setTextFont(1, 700);
    }
    m_description.createControl(this, userDialogId::Description, windowStyle::NoBackground, kDescriptionTextStyle, 0, 0,
        0, 0);
    // The focus is set before load(), which may disable the name box and pass the focus on to the
    // email box. The other way round, the focus would be put on a disabled box.
    m_name.setFocus();
    load();
    return 1;
}

void UserDialog::load()
{
    const std::string name = userText(m_users, m_record, "Name");
    const std::string email = userText(m_users, m_record, "Email");
    m_name.setText(name.c_str());
    m_email.setText(email.c_str());
    m_repeatEmail.setText(email.c_str());
    // The password boxes stay empty: a stored password is never shown.
    if (m_existing && name == kOwnerUserName) {
        m_name.enable(0);
        m_email.setFocus();
    }
    // The disabled button can still be ticked by code, so a record of level 0 shows its own level
    // below although nobody else can pick it.
    const bool ownerTaken = hasOwnerLevelUser(m_users);
    if (ownerTaken)
        m_owner.enable(0);
    if (m_existing) {
        // Level 0 ticks the owner, 1 the editor and any other number the reader. Starting at -1
        // makes a value that was not delivered end up as reader instead of owner.
        double access = -1;
        m_users.getNumber(m_record, "Access", &access);
        tick(access == 0 ? m_owner : access == 1 ? m_editor : m_reader);
    } else {
        // The first user of a table is offered owner access; once an owner exists, a new user
        // starts as editor.
        tick(ownerTaken ? m_editor : m_owner);
    }
    updateDescription();
}

// Sets all three radios, so the old tick goes as the new one comes. The description is not
// refreshed here; load() does that afterwards.
void UserDialog::tick(Button& radio)
{
    for (Button* b : { &m_owner, &m_editor, &m_reader })
        b->setCheck(b == &radio ? 1 : 0);
}

// The reverse of the mapping in load(): 0 owner, 1 editor, 2 reader. With no radio ticked the
// answer is 2.
int UserDialog::accessLevel() const
{
    if (m_owner.getCheck())
        return 0;
    return m_editor.getCheck() ? 1 : 2;
}

void UserDialog::updateDescription()
{
    const int level = accessLevel();
    const int text = level == 0 ? userDialogText::OwnerDescription
        : level == 1            ? userDialogText::EditorDescription
                                : userDialogText::ReaderDescription;
    m_description.setText(uiText(text).c_str());
}

int UserDialog::onLayout()
{
    Rect c;
    getClientRect(c);
    const double width = c.right - c.left;
    // Two equal columns with whole-number widths: at a client width of 450, w is 185 and r is 245,
    // so the left boxes span 20 to 205 and the right ones 245 to 430.
    const double w = double(int(width / 2 - 40));
    const double r = width - w - 20;
    setFont(1, 700);
    m_ok.move(width - 100, 10, kButtonWidth, kRowHeight);
    m_cancel.move(width - 100, 40, kButtonWidth, kRowHeight);
    auto boxWithLabel = [&](EditBox& box, WindowText& label, double x, double y) {
        box.move(x, y, w, kRowHeight);
        // The label's width follows its text, so a longer translation is given more room.
        label.move(x - 3, y - 23, label.textWidth() + 30, 20);
    };
    boxWithLabel(m_name, m_labels[0], 20, 45);
    boxWithLabel(m_email, m_labels[1], 20, 105);
    boxWithLabel(m_password, m_labels[3], r, 105);
    boxWithLabel(m_repeatEmail, m_labels[2], 20, 165);
    boxWithLabel(m_repeatPassword, m_labels[4], r, 165);
    setFont(1, 400);
    // The radios flow from left to right by caption width: captions of 60 and 50 put them at 20,
    // 120 and 210.
    double x = 20;
    for (Button* b : { &m_owner, &m_editor, &m_reader }) {
        const double bw = b->captionWidth() + 30;
        b->move(x, 215, bw, kRowHeight);
        x += bw + 10;
    }
    m_description.move(17, 245, width - 40, 70);
    return 1;
}

int UserDialog::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case userDialogId::OwnerAccess:
    case userDialogId::EditorAccess:
    case userDialogId::ReaderAccess:
        updateDescription();
        return 1;
    case msg::IdCancel:
        endModal(0);
        return 1;
    case msg::IdOk:
        // The form closes only when the entry was stored. After a refusal the typed values stay in
        // the boxes for correction, and the message still counts as handled.
        if (store())
            endModal(1);
        return 1;
    default:
        return 0;
    }
}

bool UserDialog::store()
{
    namespace t = userDialogText;
    // The texts are cut before they are compared, so the duplicate check sees the same text that
    // is stored. The repeated entries are cut to the same limits, or an overlong pair would differ
    // by its tail.
    const std::string name = utf8::cut(m_name.text(), size_t(kUserNameMax));
    const std::string email = utf8::cut(m_email.text(), size_t(kUserEmailMax));
    const Secret password(utf8::cut(m_password.text(), size_t(kUserPasswordMax)));
    const std::string storedName = userText(m_users, m_record, "Name");
    const std::string storedEmail = userText(m_users, m_record, "Email");

    // An existing user's own name is found in the table as well and must not count as taken:
    // saving "Ann" unchanged passes, while a new record named "Ann" is refused.
    const bool nameTaken = userFieldTaken(m_users, "Name", name) && !(m_existing && name == storedName);
    const bool emailTaken = userFieldTaken(m_users, "Email", email) && !(m_existing && email == storedEmail);
    // An existing user who already has a protecting password may leave both password boxes empty
    // and keeps it.
    const bool keepsPassword = m_existing && PasswordVerifier::fromRecord(m_users, m_record).protects();
    const std::string repeatEmail = utf8::cut(m_repeatEmail.text(), size_t(kUserEmailMax));
    const Secret repeatPassword(utf8::cut(m_repeatPassword.text(), size_t(kUserPasswordMax)));

    // Zero means accepted, so the message ids used here must not be 0. The first rule that fails
    // decides the one message shown.
    int refused = 0;
    if (nameTaken)
        refused = t::NameTaken;
    else if (emailTaken)
        refused = t::EmailTaken;
    else if (name.empty())
        refused = t::NoName;
    else if (email.empty())
        refused = t::NoEmail;
    else if (password.text().empty() && repeatPassword.text().empty() && !keepsPassword)
        refused = t::NoPassword;
    else if (password.text() != repeatPassword.text())
        refused = t::PasswordsDiffer;
    else if (email != repeatEmail)
        refused = t::EmailsDiffer;
    if (refused) {
        m_message(this, refused);
        return false;
    }

    // The password first: when it cannot be stored, nothing of the record changes.
    if (!password.text().empty() && !storePassword(m_users, m_record, password.text(), m_cost)) {
        m_message(this, t::PasswordNotStored);
        return false;
    }
    // The length handed over counts the terminating zero, hence size plus one.
    m_users.setText(m_record, "Name", name.c_str(), int32_t(name.size() + 1));
    m_users.setText(m_record, "Email", email.c_str(), int32_t(email.size() + 1));
    m_users.setNumber(m_record, "Access", double(accessLevel()));
    return true;
}

// Blocks until the form closes. 1 means the record buffer holds the new values; 0 means the form
// ended without storing them.
int runUserDialog(Window* parent, Table& users, uint8_t* record, bool existing, const platform::PasswordHashCost& cost)
{
    auto dialog = std::make_unique<UserDialog>(users, record, existing, cost);
    dialog->createForm(parent, -1, uiText(userDialogText::Caption).c_str(), kDialogStyle, 0, 0, 450, 350);
    dialog->setPlacement(placement::Centered);
    dialog->startAnimation(1, -1);
    return dialog->runModal() == 1 ? 1 : 0;
}

} // namespace kelvra
