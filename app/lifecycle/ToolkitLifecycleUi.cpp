/*
 * Forwards the lifecycle's user interface calls to toolkit functions and turns their integer
 * results into the bool and Answer values it expects.
 */
#include "app/lifecycle/ToolkitLifecycleUi.h"

#include "app/dialogs/DatabaseFileDialog.h"
#include "app/dialogs/PasswordDialogs.h"
#include "frame/AppFrame.h"
#include "widgets/UiText.h"
#include "widgets/WaitCursor.h"
#include "widgets/controls/MsgBox.h"

#include <utility>

namespace kelvra {

namespace {
constexpr int kBoxYes = 5005;
constexpr int kBoxNo = 5006;
} // namespace

ToolkitLifecycleUi::ToolkitLifecycleUi(PasswordPrompt passwordPrompt)
    : m_passwordPrompt(std::move(passwordPrompt))
{
    if (!m_passwordPrompt)
        m_passwordPrompt = [](std::string& typed) { return runDatabasePasswordDialog(nullptr, typed) == 1; };
}

void ToolkitLifecycleUi::message(int textId) { msgBoxId(nullptr, textId); }

Answer ToolkitLifecycleUi::askYesNo(int textId, Answer focused)
{
    // Any `focused` value but No puts the focus on Yes, so Cancel does too; a result that is
    // neither button id becomes Cancel.
    switch (msgBoxYesNoId(nullptr, textId, focused == Answer::No ? kBoxNo : kBoxYes)) {
    case kBoxYes:
        return Answer::Yes;
    case kBoxNo:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

bool ToolkitLifecycleUi::askDatabasePassword(std::string& typed)
{
    return m_passwordPrompt && m_passwordPrompt(typed) && !typed.empty();
}

bool ToolkitLifecycleUi::chooseDatabaseFile(std::string& path)
{
    // The qualifier is needed: inside the class the bare name finds this member, not the free
    // function.
    return kelvra::chooseDatabaseFile(nullptr, path) == 1;
}

void ToolkitLifecycleUi::setBusy(bool busy)
{
    if (busy)
        beginWaitCursor();
    else
        endWaitCursor();
}

void ToolkitLifecycleUi::fatalStop(int textId) { fatalError(uiText(textId).c_str()); }

} // namespace kelvra
