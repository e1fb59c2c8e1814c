#pragma once
// The openers of the setup wizard, one per mode: each runs the wizard on the setup record the
// caller prepared with DatabaseSetup::begin, with its caption and size, and answers its result
// (1 finished, 0 cancelled). The caller applies the result: DatabaseSetup::end for the open
// database's fields, sort keys and users, a new database built from the record for a new one.
//
//   opener                 mode          start page  caption (UI text)  size
//   runNewDatabaseWizard   NewDatabase   2           119                600 x 410
//   runFieldsWizard        Fields        4           570                560 x 370
//   runSortWizard          SortKeys      5           560                540 x 335
//   runUsersWizard         Users         6           550                475 x 350
//
// Every run offers the template groups of the program's Templates folder and makes its record
// the current setup of the session (SetupSession.h), which the field and user dialogs read.

#include "design/wizard/DatabaseSetupWizard.h"

namespace kelvra {

class Window;

int runSetupWizard(WizardMode mode, Window* parent, DatabaseSetup& setup, SetupWizardServices& services);
int runNewDatabaseWizard(Window* parent, DatabaseSetup& setup, SetupWizardServices& services);
int runFieldsWizard(Window* parent, DatabaseSetup& setup, SetupWizardServices& services);
int runSortWizard(Window* parent, DatabaseSetup& setup, SetupWizardServices& services);
// A database without the users pages (its mode 0) has no users to change: UI text 551 and 0.
int runUsersWizard(Window* parent, DatabaseSetup& setup, SetupWizardServices& services);

} // namespace kelvra
