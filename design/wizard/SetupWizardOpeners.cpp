/*
 * Runs the setup wizard as a centred modal form and reduces its answer to 1 or 0. The four openers
 * differ in the mode they pass on; caption and size come from a table indexed by that mode. The
 * record is made the session's current setup before the wizard is built, so dialogs opened from
 * its pages find it there. The users opener alone can refuse before any of this happens.
 */
#include "design/wizard/SetupWizardOpeners.h"

#include "design/setup/DatabaseSetup.h"
#include "design/setup/SetupSession.h"
#include "design/templates/TemplateFolders.h"
#include "design/wizard/WizardTexts.h"
#include "widgets/UiText.h"

#include <memory>

namespace kelvra {

namespace {

struct WizardLook {
    int caption;
    double width;
    double height;
};

// Indexed by the value of WizardMode, so the rows must stay in the order of that enum, and a new
// mode needs a row here. WizardMode::Users is 3 and picks the last row, 475 x 350.
constexpr WizardLook kLooks[] = {
    { wizardText::NewDatabaseCaption, 600, 410 },
    { wizardText::FieldsCaption, 560, 370 },
    { wizardText::SortCaption, 540, 335 },
    { wizardText::UsersCaption, 475, 350 },
};

constexpr uint32_t kDialogStyle = 0x8a;

} // namespace

int runSetupWizard(WizardMode mode, Window* parent, DatabaseSetup& setup, SetupWizardServices& services)
{
    setupSession().current = &setup;
    const WizardLook& look = kLooks[int(mode)];
    auto wizard = std::make_unique<DatabaseSetupWizard>(mode, setup, services, listTemplateFolders());
    const int result = runCentredForm(*wizard, parent, uiText(look.caption).c_str(), kDialogStyle, look.width, look.height);
    wizard.reset();
    // A run the end of the application cut short finished nothing.
    return result == 1 ? 1 : 0;
}

int runNewDatabaseWizard(Window* parent, DatabaseSetup& setup, SetupWizardServices& services)
{
    return runSetupWizard(WizardMode::NewDatabase, parent, setup, services);
}

int runFieldsWizard(Window* parent, DatabaseSetup& setup, SetupWizardServices& services)
{
    return runSetupWizard(WizardMode::Fields, parent, setup, services);
}

int runSortWizard(Window* parent, DatabaseSetup& setup, SetupWizardServices& services)
{
    return runSetupWizard(WizardMode::SortKeys, parent, setup, services);
}

int runUsersWizard(Window* parent, DatabaseSetup& setup, SetupWizardServices& services)
{
    // Refused before runSetupWizard, so the session's current setup stays as it was, and the
    // caller gets the same 0 as for a cancelled wizard.
    if (setup.databaseMode == 0) {
        services.message(wizardText::NoUsersInThisDatabase, uiText(wizardText::NoUsersInThisDatabase));
        return 0;
    }
    return runSetupWizard(WizardMode::Users, parent, setup, services);
}

} // namespace kelvra
