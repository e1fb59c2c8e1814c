/*
 * Forwards the wizard's requests to the toolkit's boxes and to the field and user dialogs, with
 * the same owner window for all of them. Text ids are ignored here, because the caller passes the
 * finished text along.
 */
#include "design/wizard/SetupWizardServices.h"

#include "core/database/MemDBFile.h"
#include "design/fieldprops/FieldPropertiesDialog.h"
#include "design/users/UserDialog.h"

#include "widgets/Message.h"
#include "widgets/controls/FileDialog.h"
#include "widgets/controls/MsgBox.h"

namespace kelvra {

void ToolkitSetupWizardServices::message(int, const std::string& shown)
{
    msgBox(m_owner, shown.c_str());
}

bool ToolkitSetupWizardServices::askYesNo(int, const std::string& shown)
{
    return msgBoxYesNo(m_owner, shown.c_str(), msg::IdYes) == msg::IdYes;
}

bool ToolkitSetupWizardServices::chooseFileToSave(const char* extension, const char* description,
    const std::string& folder, const std::string& name, std::string& path)
{
    // The dialog works on a copy that starts as the suggested name, so the caller's path is
    // written only after a confirmed choice.
    std::string chosen = name;
    if (runFileDialog(m_owner, fileDialogType::Save, extension, description, 0, folder.empty() ? nullptr : folder.c_str(),
            chosen)
        != 1)
        return false;
    path = chosen;
    return true;
}

int ToolkitSetupWizardServices::fieldProperties(FieldDef& def, bool newField)
{
    // The dialog's flag has the opposite sense of newField: it is false for a new field. The user
    // dialog below is called the same way.
    return runFieldPropertiesDialog(m_owner, def, !newField);
}

int ToolkitSetupWizardServices::userDialog(Table& users, uint8_t* record, bool newUser)
{
    // Without a set cost the user settings are read on each call, so a changed setting applies to
    // the next user dialog.
    const platform::PasswordHashCost cost = m_hashCost ? *m_hashCost : DatabaseSettings::fromUserSettings().hashCost;
    return runUserDialog(m_owner, users, record, !newUser, cost);
}

} // namespace kelvra
