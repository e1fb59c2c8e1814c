#pragma once
// What the setup wizard asks of the program around it: its message boxes, the file dialog of its
// two browse buttons, and the dialogs it opens for one field or one user. The program's
// implementation (ToolkitSetupWizardServices) runs the toolkit's boxes and file dialog; the dialogs
// Kelvra does not have yet go to the handler the application gives it, which tells the user so.
// Tests put a recording fake in its place, so every page runs without a window.

#include <cstdint>
#include <functional>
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

// The dialogs of one field and of one user, as far as the wizard knows them.
enum class SetupWizardDialog { FieldProperties, User };

// The program's: the toolkit's message boxes (owned by `owner`, which may be null) and file
// dialog. The dialogs go to `openDialog`, which answers like them (0: nothing changed); with no
// handler they change nothing.
class ToolkitSetupWizardServices : public SetupWizardServices {
public:
    using DialogHandler = std::function<int(SetupWizardDialog)>;

    explicit ToolkitSetupWizardServices(DialogHandler openDialog = {}, Window* owner = nullptr)
        : m_openDialog(std::move(openDialog))
        , m_owner(owner)
    {
    }
    void setOwner(Window* owner) { m_owner = owner; }

    void message(int textId, const std::string& shown) override;
    bool askYesNo(int textId, const std::string& shown) override;
    bool chooseFileToSave(const char* extension, const char* description, const std::string& folder,
        const std::string& name, std::string& path) override;
    int fieldProperties(FieldDef& def, bool newField) override;
    int userDialog(Table& users, uint8_t* record, bool newUser) override;

private:
    DialogHandler m_openDialog;
    Window* m_owner;
};

} // namespace kelvra
