#pragma once
// UserDialog: edits one user of the setup wizard's working USERS — name, e-mail address (typed
// twice), password (typed twice, shown as stars) and access level. It reads and writes the record
// buffer the users page hands it; the page adds or writes back the record.
//
// OK checks, the first failure shown and the dialog kept open with its values: a name another
// user has (286), an e-mail address another user has (287), an empty name (284), e-mail (285) or
// password (291), passwords that differ (282), e-mail addresses that differ (283). Access level 0
// (the owner's) is not offered once some user has it.
//
// Unlike the dialog this system grew from:
// - the password boxes start empty (a password is stored only as its hash and is never shown);
//   for a user who has a password, two empty boxes keep it;
// - a password is never refused for being another user's (that would tell the person editing
//   someone else's password; with salted hashes it cannot even be compared);
// - the name and the e-mail address are each checked against every other user (one search that
//   stopped at the user's own row let a taken e-mail address through);
// - the user "owner", as whom every database is opened, cannot be renamed.
//
// Implemented: [x] controls, load, access radios, checks, storing (hashed)  [x] layout

#include "platform/PasswordHash.h"
#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/MaskedEditBox.h"
#include "widgets/controls/TypedEditBoxes.h"
#include "widgets/controls/WindowText.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace kelvra {

class Table;

namespace userDialogId {
inline constexpr int32_t Name = 1000;
inline constexpr int32_t Password = 1001;
inline constexpr int32_t RepeatPassword = 1002;
inline constexpr int32_t Email = 1003;
inline constexpr int32_t RepeatEmail = 1004;
inline constexpr int32_t OwnerAccess = 1005;
inline constexpr int32_t ReaderAccess = 1006;
inline constexpr int32_t EditorAccess = 1007;
inline constexpr int32_t NameLabel = 1010;
inline constexpr int32_t EmailLabel = 1011;
inline constexpr int32_t RepeatEmailLabel = 1012;
inline constexpr int32_t PasswordLabel = 1013;
inline constexpr int32_t RepeatPasswordLabel = 1014;
inline constexpr int32_t Description = 1015;
} // namespace userDialogId

namespace userDialogText {
inline constexpr int Caption = 270;
inline constexpr int NameLabel = 271;
inline constexpr int EmailLabel = 272;
inline constexpr int PasswordLabel = 273;
inline constexpr int OwnerAccess = 274;
inline constexpr int EditorAccess = 275;
inline constexpr int ReaderAccess = 276;
inline constexpr int RepeatEmailLabel = 277;
inline constexpr int RepeatPasswordLabel = 278;
inline constexpr int OwnerDescription = 279;
inline constexpr int EditorDescription = 280;
inline constexpr int ReaderDescription = 281;
inline constexpr int PasswordsDiffer = 282;
inline constexpr int EmailsDiffer = 283;
inline constexpr int NoName = 284;
inline constexpr int NoEmail = 285;
inline constexpr int NameTaken = 286;
inline constexpr int EmailTaken = 287;
inline constexpr int NoPassword = 291;
inline constexpr int PasswordNotStored = 293;
} // namespace userDialogText

inline constexpr int32_t kUserNameMax = 49;
inline constexpr int32_t kUserEmailMax = 254;
inline constexpr int32_t kUserPasswordMax = 19;

class UserDialog : public Form {
public:
    // `record` is a buffer of `users` holding the user (zeroed for a new one); `cost` is the work
    // of the password hash. `message` shows a notice over the dialog (default: the toolkit's box).
    UserDialog(Table& users, uint8_t* record, bool existing, const platform::PasswordHashCost& cost,
        std::function<void(Window*, int textId)> message = {});
    ~UserDialog() override;

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    // OK's checks and storing: true when the record was written.
    bool store();
    // The access level the ticked radio stands for (0, 1 or 2).
    int accessLevel() const;

    TextEditBox& nameBox() { return m_name; }
    TextEditBox& emailBox() { return m_email; }
    TextEditBox& repeatEmailBox() { return m_repeatEmail; }
    MaskedEditBox& passwordBox() { return m_password; }
    MaskedEditBox& repeatPasswordBox() { return m_repeatPassword; }
    Button& ownerRadio() { return m_owner; }
    Button& editorRadio() { return m_editor; }
    Button& readerRadio() { return m_reader; }
    WindowText& description() { return m_description; }
    Button& okButton() { return m_ok; }

private:
    void load();
    void tick(Button& radio);
    void updateDescription();

    Table& m_users;
    uint8_t* m_record;
    bool m_existing;
    platform::PasswordHashCost m_cost;
    std::function<void(Window*, int)> m_message;

    Button m_ok;
    Button m_cancel;
    TextEditBox m_name;
    MaskedEditBox m_password;
    MaskedEditBox m_repeatPassword;
    TextEditBox m_email;
    TextEditBox m_repeatEmail;
    Button m_owner;
    Button m_reader;
    Button m_editor;
    std::array<WindowText, 5> m_labels;
    WindowText m_description;
};

// Runs the dialog: 1 when the values were stored into `record`, 0 when cancelled.
int runUserDialog(Window* parent, Table& users, uint8_t* record, bool existing, const platform::PasswordHashCost& cost);

} // namespace kelvra
