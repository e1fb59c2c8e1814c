#pragma once
// The lifecycle's user side as the program shows it: the toolkit's message boxes and file dialog,
// the wait cursor, the frame's fatal error (an "Error" box, then exit code 3) and the database
// password dialog (app/dialogs/PasswordDialogs.h), which a test may replace.

#include "app/lifecycle/LifecycleServices.h"

#include <functional>
#include <string>

namespace kelvra {

class ToolkitLifecycleUi : public LifecycleUi {
public:
    // Runs the database password dialog: true with the typed password, false on Cancel.
    using PasswordPrompt = std::function<bool(std::string& typed)>;

    // Without a prompt, the program's database password dialog asks.
    explicit ToolkitLifecycleUi(PasswordPrompt passwordPrompt = nullptr);

    void message(int textId) override;
    // The toolkit's Yes/No box; Esc, and the application ending while it is open, answer Cancel.
    Answer askYesNo(int textId, Answer focused) override;
    // The prompt; an empty password counts as Cancel.
    bool askDatabasePassword(std::string& typed) override;
    // The file dialog in open mode for "Kelvra file" (*.kvd), starting in the data folder.
    bool chooseDatabaseFile(std::string& path) override;
    void setBusy(bool busy) override;
    [[noreturn]] void fatalStop(int textId) override;

private:
    PasswordPrompt m_passwordPrompt;
};

} // namespace kelvra
