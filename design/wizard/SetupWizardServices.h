#pragma once
// What the setup wizard asks of the program around it: its message boxes, the file dialog of its
// two browse buttons, and the dialogs it opens for one field or one user. The program's
// implementation (ToolkitSetupWizardServices) runs the toolkit's boxes and file dialog, the field
// properties dialog (design/fieldprops) and the user dialog (design/users). Tests put a recording
// fake in its place, so every page runs without a window.

#include "platform/PasswordHash.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvra {

class Table;
class Window;
struct FieldDef;

class SetupWizardServices {
public:
    virtual ~SetupWizardServices() = default;

    // A notice with one OK button: UI text `textId`, as shown (its placeholder filled in).
    virtual void message(int textId, const std::string& shown) = 0;
    // Yes / No with Yes focused; true for Yes (No and Esc are false).
    virtual bool askYesNo(int textId, const std::string& shown) = 0;
    // The file dialog in save mode for one file type (`extension` such as "kvd", `description` its
    // type text), starting in `folder` with the name `name`. True with the chosen path.
    virtual bool chooseFileToSave(const char* extension, const char* description, const std::string& folder,
        const std::string& name, std::string& path) = 0;
    // The field properties dialog on `def` (a zeroed descriptor for a new field): 1 when the user
    // confirmed, with `def` changed; 0 otherwise.
    virtual int fieldProperties(FieldDef& def, bool newField) = 0;
    // The user dialog on a record buffer of `users`: 1 when confirmed, with the buffer changed.
    virtual int userDialog(Table& users, uint8_t* record, bool newUser) = 0;
};

// The program's: the toolkit's message boxes and dialogs, owned by `owner` (which may be null).
// A new password is hashed at the cost of the user settings (section "Database") unless one is
// set.
class ToolkitSetupWizardServices : public SetupWizardServices {
public:
    explicit ToolkitSetupWizardServices(Window* owner = nullptr)
        : m_owner(owner)
    {
    }
    void setOwner(Window* owner) { m_owner = owner; }
    void setHashCost(const platform::PasswordHashCost& cost) { m_hashCost = cost; }

    void message(int textId, const std::string& shown) override;
    bool askYesNo(int textId, const std::string& shown) override;
    bool chooseFileToSave(const char* extension, const char* description, const std::string& folder,
        const std::string& name, std::string& path) override;
    int fieldProperties(FieldDef& def, bool newField) override;
    int userDialog(Table& users, uint8_t* record, bool newUser) override;

private:
    Window* m_owner;
    std::optional<platform::PasswordHashCost> m_hashCost;
};

} // namespace kelvra
